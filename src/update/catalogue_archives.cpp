#include "update/catalogue_archives.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "scripts/catalogue.h"
#include "update/archive_member.h"

namespace ks {
namespace {

// A new file beside its final place, removed again unless it was put there.
class PendingFile {
public:
    PendingFile(const std::filesystem::path& folder, const std::string& finalName)
        : m_final(folder / finalName) {
        std::string pattern = (folder / ("." + finalName + ".new-XXXXXX")).string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            throw Error("Cannot create a file in \"" + folder.string() +
                        "\": " + std::generic_category().message(errno));
        }
        close(fd);
        m_path = pattern;
    }
    ~PendingFile() {
        std::error_code ec;
        if (!m_placed) std::filesystem::remove(m_path, ec);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    void Place() {
        std::error_code ec;
        std::filesystem::rename(m_path, m_final, ec);
        if (ec) throw Error("Cannot replace \"" + m_final.string() + "\": " + ec.message());
        m_placed = true;
    }

private:
    std::filesystem::path m_final;
    std::filesystem::path m_path;
    bool m_placed = false;
};

// Reads the whole new catalogue the way the program will and holds its records to the
// rules the build holds them to, so a damaged or empty one is refused while the old one
// still stands.
void CheckCatalogue(const std::filesystem::path& file) {
    try {
        Catalogue catalogue(file);
        catalogue.Countries();
        std::vector<EngineRecord> records;
        for (const std::string& name : catalogue.EngineNames(kAllCountries)) {
            catalogue.Locate(name);
            records.push_back(catalogue.CurrentRecord());
        }
        if (records.empty()) throw CatalogueError("it holds no engines");
        CheckEngineRecords(records);
    } catch (const std::exception& e) {
        throw Error(std::string("The downloaded catalogue is unusable: ") + e.what());
    }
}

}  // namespace

void InstallCatalogueArchives(const std::filesystem::path& dataFolder) {
    std::vector<std::unique_ptr<PendingFile>> files;
    for (const CatalogueArchive& entry : kCatalogueArchives) {
        files.push_back(std::make_unique<PendingFile>(dataFolder, entry.member));
        ExtractArchiveMember(dataFolder / entry.archive, entry.member, files.back()->Path());
    }
    CheckCatalogue(files[0]->Path());
    // SE3.DAT goes last: the program opens the catalogue from it.
    files[1]->Place();
    files[2]->Place();
    files[0]->Place();
}

}  // namespace ks
