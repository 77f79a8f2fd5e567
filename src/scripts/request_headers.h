#pragma once

#include <map>
#include <string>
#include <vector>

namespace ks {

// The header lines ("Name: value") an engine's requests carry besides the client's own,
// for engines that want a key or a content type in a header. Like the page signs they
// are kept beside the record, in the catalogue's side table, never in it. A line may name
// a setting ({Setting:ApiKeys/Name}, see setting_references.h); one with the name of a
// client header (Accept, Range) takes its place.
inline constexpr const char* kRequestHeaders = "RequestHeaders";

using RequestHeadersByEngine = std::map<std::string, std::vector<std::string>>;

// Empty when `line` is a header line a request may carry: a name of letters, digits and
// "-", a colon, and a value without control characters; else what is wrong with it.
std::string RequestHeaderProblem(const std::string& line);

// The header lines of a RequestHeaders memo, trimmed, blank ones left out. Throws
// CatalogueError naming the first line with a problem or a malformed setting reference.
std::vector<std::string> RequestHeaderLines(const std::string& memo);

}  // namespace ks
