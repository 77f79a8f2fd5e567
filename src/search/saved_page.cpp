/*
 * Reads a saved result page from disk, unpacking gzip when present and refusing anything that
 * unpacks past a size cap. It then cuts the bytes into result items through the same chain a
 * fetched page takes, by handing them to an in-memory fetcher. SavedPageRun prepares the run that
 * CutSavedPage fills: the engine's script and plan-B memo lines, starting at rank 1 on page 1.
 */
#include "search/saved_page.h"

#include <zlib.h>

#include "search/page_chain.h"

namespace ks {

std::string ReadSavedPage(const std::filesystem::path& file, size_t largest) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        throw Error("Cannot read the page '" + file.string() + "': it is a folder");
    // gzread passes a file that is not compressed through unchanged.
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in) throw Error("Cannot read the page '" + file.string() + "'");
    std::string bytes;
    char buffer[1 << 16];
    int n;
    // Reading goes on while the total is at most `largest`, so one chunk past the cap is enough to
    // trip the check below. For example, with `largest` 100000, 65536 bytes pass and the next
    // chunk brings 131072, which ends the loop and throws.
    while ((n = gzread(in, buffer, sizeof buffer)) > 0 && bytes.size() <= largest)
        bytes.append(buffer, static_cast<size_t>(n));
    // A file cut short ends its data early with Z_BUF_ERROR rather than a failed read.
    int error = Z_OK;
    gzerror(in, &error);
    // When the loop stops on size, `n` is still positive, so only the stream's error code can mark
    // the read as failed.
    const bool failed = n < 0 || (error != Z_OK && error != Z_STREAM_END);
    gzclose(in);
    if (failed) throw Error("Cannot read the page '" + file.string() + "': it is damaged");
    if (bytes.size() > largest)
        throw Error("Cannot read the page '" + file.string() + "': it is larger than " +
                    std::to_string(largest) + " bytes");
    return bytes;
}

PageVerdict CutSavedPage(SearchRun& run, std::string pageBytes) {
    MemoryPageFetcher fetcher(std::move(pageBytes));
    return CutPageText(run, FetchPageText(run, fetcher));
}

SearchRun SavedPageRun(const EngineRecord& record) {
    SearchRun run;
    run.script = record.script;
    run.incPlanBLines = MemoLines(record.IncPlanB);
    run.startKeyPlanBLines = MemoLines(record.StartKeyPlanB);
    run.nextRank = 1;
    run.pageNumber = 1;
    return run;
}

}  // namespace ks
