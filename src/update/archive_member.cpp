/*
 * Copies one member of a ZIP archive into a file with libzip and refuses it when it is too large.
 * The archive, the member stream and the output file are each held in a unique_ptr with a closer,
 * so every early throw releases them. The size is checked first against the archive's directory
 * and then again against the bytes actually read.
 */
#include "update/archive_member.h"

#include <zip.h>

#include <cstdio>
#include <memory>

#include "platform/errors.h"

namespace ks {
namespace {

struct ZipCloser {
    // zip_discard closes the read-only archive without writing anything back to it.
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

void ExtractArchiveMember(const std::filesystem::path& archive, const std::string& member,
                          const std::filesystem::path& target, int64_t maxSize) {
    const std::string name = archive.filename().string();
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Error("Cannot open the archive " + name + ": " + reason);
    }
    const zip_int64_t index = zip_name_locate(zip.get(), member.c_str(), ZIP_FL_NOCASE);
    if (index < 0) throw Error("The archive " + name + " holds no " + member);

    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size counts only when the stat succeeds and reports a size; otherwise the byte
    // count in the loop is the only limit.
    if (zip_stat_index(zip.get(), index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > static_cast<zip_uint64_t>(maxSize)) {
        throw Error("The archive " + name + " holds a " + member + " of " +
                    std::to_string(stat.size) + " bytes, more than a catalogue can be");
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(zip.get(), index, 0));
    if (!in) throw Error("Cannot read " + member + " in " + name + ": " + zip_strerror(zip.get()));
    std::unique_ptr<FILE, FileCloser> out(std::fopen(target.c_str(), "wb"));
    if (!out) throw Error("Cannot write \"" + target.string() + "\"");

    char buffer[64 * 1024];
    int64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            throw Error("Cannot read " + member + " in " + name + ": " +
                        zip_file_strerror(in.get()));
        }
        if (n == 0) break;
        // The size in the archive's directory is the sender's word; the bytes are counted.
        total += n;
        if (total > maxSize) {
            throw Error("The archive " + name + " holds a " + member +
                        " larger than a catalogue can be");
        }
        if (std::fwrite(buffer, 1, static_cast<size_t>(n), out.get()) != static_cast<size_t>(n))
            throw Error("Cannot write \"" + target.string() + "\"");
    }
    // release hands the file to an explicit fclose so that a failed final flush is reported, and
    // the deleter does not close the file a second time.
    if (std::fclose(out.release()) != 0) throw Error("Cannot write \"" + target.string() + "\"");
}

}  // namespace ks
