#pragma once

namespace ks {

// The help texts of `track` and `history`, without the common options and exit codes.
extern const char* const kTrackHelp;
extern const char* const kHistoryHelp;

}  // namespace ks
