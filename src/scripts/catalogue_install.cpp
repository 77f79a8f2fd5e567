/*
 * Copies the shipped catalogue files into the data folder when the main catalogue file is absent
 * there. It throws CatalogueError naming the source file, the target folder and the system message
 * if any copy fails.
 */
#include "scripts/catalogue.h"

namespace ks {

void InstallCatalogueIfMissing(const std::filesystem::path& dataFolder,
                               const std::filesystem::path& shippedFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only the main file is checked. If exists itself fails it yields false, so the install goes
    // ahead and a real fault shows up at the copy.
    if (fs::exists(dataFolder / kCatalogueFileName, ec)) return;
    fs::create_directories(dataFolder, ec);
    // SE3.DAT goes last, so an interrupted install is retried at the next start.
    for (const char* name : {"SE3.IDX", "SE3.BLB", kCatalogueFileName}) {
        fs::copy_file(shippedFolder / name, dataFolder / name, fs::copy_options::overwrite_existing,
                      ec);
        if (ec) {
            throw CatalogueError("Cannot install the shipped catalogue file '" +
                                 (shippedFolder / name).string() + "' into '" +
                                 dataFolder.string() + "': " + ec.message());
        }
    }
}

}  // namespace ks
