#pragma once

#include <filesystem>
#include <string>

#include "search/http_client.h"
#include "search/page_verdict.h"
#include "search/search_run.h"

namespace ks {

// A page saved to a file, plain or gzip-compressed, as bytes. Throws Error naming the
// file when it cannot be read or holds more than `largest` bytes once unpacked (a small
// file may unpack into gigabytes).
std::string ReadSavedPage(const std::filesystem::path& file, size_t largest = kDefaultMaxPageSize);

// Cuts a saved page into run.resultItems through the chain a fetched page goes through,
// with run.nextRank and run.pageNumber, and judges it. Throws FetchError or ScriptFault as
// a run would.
PageVerdict CutSavedPage(SearchRun& run, std::string pageBytes);

// A run holding the record's script and memos, set to cut the engine's first page from
// rank 1.
SearchRun SavedPageRun(const EngineRecord& record);

}  // namespace ks
