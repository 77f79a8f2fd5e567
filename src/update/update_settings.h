#pragma once

#include <string>

#include "update/ftp_client.h"

namespace ks {

class SettingsStore;

// What one update run takes from the "Network" values.
struct UpdateSettings {
    FtpConfig ftp;
    std::string hostPath;     // FTPHostPath: the server directory of the archives
    std::string lastListing;  // FTPLastSE3: the listing line of the last download
};

// Reads the FTP values in their fixed order, then the proxy values. A missing or malformed
// whole number throws ConversionError naming the text, before anything is connected.
UpdateSettings ReadUpdateSettings(const SettingsStore& settings);

}  // namespace ks
