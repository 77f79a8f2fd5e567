#pragma once

#include <string>

#include "search/search_run.h"

namespace ks {

// The URL of the engine's next result page: from the A set for the first page, from the
// B set when Method1 is true, else the next-page link of the previous page. Empty: the
// engine has no further page. The settings the A and B pieces and the engine's header
// lines name are read through run.readSetting into run.fetchUrl and run.fetchHeaders, the
// request as sent; the URL returned has their values masked ("***"), so it may be shown.
// May change run.script.EndKey (a StartKeyPlanB line that locates the link becomes the end
// key for the rest of the engine's turn). Throws ScriptFault when the script's delays or
// letter count are out of bounds (CheckScriptNumbers): they are checked here, before the
// wait they size; or when it names a setting in a way no catalogue build lets through.
std::string BuildRequestUrl(SearchRun& run);

// The value of one placeholder name ("KeyWord", "RecCountA", "PageNo*10", "RandN", ...);
// any other name, the empty one included, gives the empty text. A letter count above
// kMaxRandomLetters gives kMaxRandomLetters letters.
std::string PlaceholderValue(SearchRun& run, const std::string& name);

// The next-page link cut out of run.lastPageText by the script's keys and rewritten by
// its replacements and word connector.
std::string ExtractNextPageLink(SearchRun& run);

// The term made safe to stand in a query value: every byte other than an ASCII letter,
// digit, "-", ".", "_", "~" or a space is percent-encoded. Spaces stay, for the word
// connector to join the words.
std::string EncodeQueryTerm(const std::string& term);

}  // namespace ks
