// Builds the catalogue files from the readable engine records:
//   ks-build-catalogue OUTDIR RECORD...
// writes OUTDIR/SE3.DAT (the SQLite catalogue the program opens), SE3.IDX (the engine
// names in index order), SE3.BLB (every record in its readable form, with its page signs
// and request headers; those go to the side table SE3Signs of SE3.DAT) and the three
// archives SE3DAT.ZIP, SE3IDX.ZIP and SE3BLB.ZIP as an update server publishes them.
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "scripts/catalogue.h"
#include "scripts/catalogue_text.h"

namespace fs = std::filesystem;

namespace {

// Read in binary mode so the bytes come back unchanged; a file that cannot be opened throws
// ks::Error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ks::Error("Cannot read '" + file.string() + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file is truncated and then written; the flush result is checked so that a failed write
// throws instead of passing silently.
void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw ks::Error("Cannot write '" + file.string() + "'");
}

// The old archive is removed first, because ZIP_EXCL makes zip_open fail when the file already
// exists.
void WriteArchive(const fs::path& archive, const fs::path& member) {
    fs::remove(archive);
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip) throw ks::Error("Cannot create '" + archive.string() + "'");
    zip_source_t* source = zip_source_file(zip, member.c_str(), 0, -1);
    // The member is stored under its file name alone, without the output folder.
    if (!source || zip_file_add(zip, member.filename().c_str(), source, ZIP_FL_OVERWRITE) < 0) {
        // The message is copied before zip_discard frees the handle that owns it. The source is
        // freed here only because zip_file_add did not take it.
        std::string message = zip_strerror(zip);
        if (source) zip_source_free(source);
        zip_discard(zip);
        throw ks::Error("Cannot add '" + member.string() + "' to '" + archive.string() +
                        "': " + message);
    }
    // zip_close writes the archive. If it fails, the handle stays open and is released with
    // zip_discard.
    if (zip_close(zip) < 0) {
        std::string message = zip_strerror(zip);
        zip_discard(zip);
        throw ks::Error("Cannot write '" + archive.string() + "': " + message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Needs OUTDIR and at least one record. A usage error exits with 2, any thrown error with 1.
    if (argc < 3) {
        std::cerr << "usage: ks-build-catalogue OUTDIR RECORD...\n";
        return 2;
    }
    try {
        const fs::path outDir = argv[1];
        fs::create_directories(outDir);
        std::vector<ks::EngineRecord> records;
        ks::PageSignsByEngine signs;
        ks::RequestHeadersByEngine headers;
        std::string readable;
        for (int i = 2; i < argc; ++i) {
            ks::PageSigns engineSigns;
            std::vector<std::string> engineHeaders;
            records.push_back(
                ks::ParseEngineText(ReadFile(argv[i]), argv[i], &engineSigns, &engineHeaders));
            // SE3.BLB gets each record's text, then its signs and headers, then a blank line, in
            // argument order.
            readable += ks::FormatEngineText(records.back()) + ks::FormatPageSigns(engineSigns) +
                        ks::FormatRequestHeaders(engineHeaders) + "\n";
            // Only non-empty signs and headers are kept, keyed by engine Name; a later record with
            // the same name replaces the earlier entry.
            if (!engineSigns.Empty()) signs[records.back().script.Name] = engineSigns;
            if (!engineHeaders.empty()) headers[records.back().script.Name] = engineHeaders;
        }
        ks::WriteCatalogue(outDir / "SE3.DAT", records, signs, headers);

        // The names are read back from the written catalogue for all countries, so SE3.IDX follows
        // the catalogue's own order rather than argument order.
        std::string index;
        for (const std::string& name :
             ks::Catalogue(outDir / "SE3.DAT").EngineNames(ks::kAllCountries))
            index += name + "\n";
        WriteFile(outDir / "SE3.IDX", index);
        WriteFile(outDir / "SE3.BLB", readable);

        // The archives are built only after all three files are fully written.
        WriteArchive(outDir / "SE3DAT.ZIP", outDir / "SE3.DAT");
        WriteArchive(outDir / "SE3IDX.ZIP", outDir / "SE3.IDX");
        WriteArchive(outDir / "SE3BLB.ZIP", outDir / "SE3.BLB");
    } catch (const std::exception& e) {
        std::cerr << "ks-build-catalogue: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
