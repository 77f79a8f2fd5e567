#include "app_paths.h"

namespace ks {

std::filesystem::path ShippedSettingsFile() {
    return std::filesystem::path(KS_SHARE_DIR) / "KestrelScout.ini";
}

std::filesystem::path ShippedCatalogueFolder() { return KS_SHIPPED_CATALOGUE_DIR; }

}  // namespace ks
