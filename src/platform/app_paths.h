#pragma once

#include <filesystem>

namespace ks {

// The folder of shipped data (default settings, help pages, icon, catalogue): beside an
// installed program in ../share/kestrel-scout, else the source tree's share/ of a build.
std::filesystem::path ShareFolder();
// The shipped default settings file (installed on a first start).
std::filesystem::path ShippedSettingsFile();
// The folder holding the shipped catalogue files SE3.DAT, SE3.IDX and SE3.BLB.
std::filesystem::path ShippedCatalogueFolder();

}  // namespace ks
