#pragma once

#include <cstdint>
#include <string>

#include "update/ftp_client.h"

namespace ks {

class SettingsStore;

// What FTPMaxDownloadSize and FTPUpdateTimeout hold when they are missing or empty: a few
// times the largest archive, and a bound no working server comes near.
inline constexpr int32_t kDefaultMaxDownloadSize = 64 * 1024 * 1024;  // bytes
inline constexpr int32_t kDefaultUpdateTimeoutMs = 5 * 60 * 1000;

// What one update run takes from the "Network" values.
struct UpdateSettings {
    FtpConfig ftp;
    std::string hostPath;     // FTPHostPath: the server directory of the archives
    std::string lastListing;  // FTPLastSE3: the listing line of the last download
};

// Reads the FTP values in their fixed order, then the two bounds of a run (a default for
// each when missing), then the proxy values. A missing or malformed
// whole number throws ConversionError naming the text, before anything is connected.
UpdateSettings ReadUpdateSettings(const SettingsStore& settings);

}  // namespace ks
