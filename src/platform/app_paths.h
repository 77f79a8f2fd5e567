#pragma once

#include <filesystem>

namespace ks {

// The shipped default settings file (installed on a first start).
std::filesystem::path ShippedSettingsFile();
// The folder holding the shipped catalogue files SE3.DAT, SE3.IDX and SE3.BLB.
std::filesystem::path ShippedCatalogueFolder();

}  // namespace ks
