#pragma once

#include <filesystem>
#include <string>

#include "search/search_run.h"

namespace ks {

// A page saved to a file, plain or gzip-compressed, as bytes. Throws Error naming the
// file when it cannot be read.
std::string ReadSavedPage(const std::filesystem::path& file);

// Cuts a saved page into run.resultItems as if it had just been fetched: the client's
// 7-bit filter, the leading line-break strip and length check (FetchError), the page's
// end fixed, the clean-up and the cut with run.nextRank and run.pageNumber.
void CutSavedPage(SearchRun& run, const std::string& pageBytes);

}  // namespace ks
