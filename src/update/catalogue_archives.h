#pragma once

#include <array>
#include <filesystem>

namespace ks {

// The three archives an update server publishes, in download order, each with the one
// catalogue file it carries and the log line shown before its download.
struct CatalogueArchive {
    const char* archive;
    const char* member;
    const char* logLine;
};
inline constexpr std::array<CatalogueArchive, 3> kCatalogueArchives{{
    {"SE3DAT.ZIP", "SE3.DAT", "Getting SE3 Table"},
    {"SE3IDX.ZIP", "SE3.IDX", "Getting SE3 Index"},
    {"SE3BLB.ZIP", "SE3.BLB", "Getting SE3 Memos"},
}};

// Unpacks the catalogue files from the three archives in `dataFolder` into temporary files
// there, opens the new SE3.DAT and reads every record, and only then puts the three in
// place of the old ones by rename (SE3.DAT last). Throws Error on any failure, with the
// old catalogue files untouched and the temporary files gone.
void InstallCatalogueArchives(const std::filesystem::path& dataFolder);

}  // namespace ks
