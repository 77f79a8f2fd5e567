#include "update/update_settings.h"

#include "platform/settings_store.h"

namespace ks {

UpdateSettings ReadUpdateSettings(const SettingsStore& settings) {
    auto text = [&](const char* name) { return settings.Read(kNetworkKey, name); };
    auto integer = [&](const char* name) { return settings.ReadInteger(kNetworkKey, name); };

    UpdateSettings update;
    update.ftp.host = text("FTPHost");
    update.ftp.port = integer("FTPPort");
    update.ftp.userName = text("FTPKSUserName");
    update.ftp.password = text("FTPKSPassword");
    update.ftp.recvBufferSize = integer("FTPRecvBuff");
    update.ftp.sendBufferSize = integer("FTPSendBuff");
    update.ftp.asciiType = text("FTPTrsfrType") == "0";
    update.ftp.readTimeoutMs = integer("FTPReadTimeout");
    update.hostPath = text("FTPHostPath");
    update.lastListing = text("FTPLastSE3");
    // Bounds that a settings file from before they existed does not hold: missing or
    // empty gives the default, anything else must be a whole number.
    auto bound = [&](const char* name, int32_t fallback) {
        return text(name).empty() ? fallback : integer(name);
    };
    update.ftp.maxDownloadBytes = bound("FTPMaxDownloadSize", kDefaultMaxDownloadSize);
    update.ftp.deadlineMs = bound("FTPUpdateTimeout", kDefaultUpdateTimeoutMs);

    // The update reads the proxy values too, but always connects directly: only a
    // ProxyPort that is no number has an effect, and that stops the run here like the
    // FTP numbers do.
    integer("ProxyPort");
    return update;
}

}  // namespace ks
