/*
 * Finds where shipped data lives: beside an installed executable when that folder holds the
 * default settings file, otherwise the build-time folders KS_SHARE_DIR and
 * KS_SHIPPED_CATALOGUE_DIR.
 */
#include "app_paths.h"

#include <system_error>

namespace ks {
namespace {

// <prefix>/share/kestrel-scout when the running program sits in <prefix>/bin.
std::filesystem::path InstalledShareFolder() {
    std::error_code ec;
    // The link names the running executable; when it cannot be read, both lookups fall back to the
    // build-time folders.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path share = exe.parent_path().parent_path() / "share" / "kestrel-scout";
    return std::filesystem::is_regular_file(share / "KestrelScout.ini", ec)
               ? share
               : std::filesystem::path();
}

}  // namespace

std::filesystem::path ShareFolder() {
    // Each function looks the folder up once per process and caches it in its own static.
    static const std::filesystem::path installed = InstalledShareFolder();
    return installed.empty() ? std::filesystem::path(KS_SHARE_DIR) : installed;
}

std::filesystem::path ShippedSettingsFile() { return ShareFolder() / "KestrelScout.ini"; }

std::filesystem::path ShippedCatalogueFolder() {
    static const std::filesystem::path installed = InstalledShareFolder();
    return installed.empty() ? std::filesystem::path(KS_SHIPPED_CATALOGUE_DIR)
                             : installed / "catalogue";
}

}  // namespace ks
