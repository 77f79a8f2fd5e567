#include "cli/command_help.h"

#include <map>

namespace ks {
namespace {

constexpr const char* kCommonOptions =
    "Options for every command:\n"
    "  --settings FILE         settings file to use instead of the user's own\n"
    "  --catalogue FILE        engine catalogue (SE3.DAT) instead of the data folder's\n"
    "  --help                  show this help\n";

constexpr const char* kExitCodes =
    "Exit codes: 0 the command ended (also when nothing was found), 1 an error\n"
    "(settings, catalogue, files), 2 bad usage.\n";

constexpr const char* kEnginesHelp =
    "Usage: kestrel-scout-cli engines [--country C]\n"
    "\n"
    "Lists the catalogue's engines in list order, one per line; with --country only the\n"
    "engines of country C (as `countries` lists them).\n"
    "\n";

constexpr const char* kCountriesHelp =
    "Usage: kestrel-scout-cli countries\n"
    "\n"
    "Lists the countries of the catalogue's engines, one per line.\n"
    "\n";

constexpr const char* kSearchHelp =
    "Usage: kestrel-scout-cli search --term T --site S --engine NAME [--engine NAME ...]\n"
    "                                [--depth N] [--strict] [--format tsv|csv|json]\n"
    "                                [--output FILE]\n"
    "\n"
    "Finds where site S ranks for the search term T on each named engine, one engine\n"
    "after the other in catalogue order, and prints one row per hit as it is found:\n"
    "rank, page, engine, request URL, date.\n"
    "\n"
    "  --term T                the search term: a word or a phrase\n"
    "  --site S                the site as a bare domain: kestrel.example, without\n"
    "                          \"http://\" and without \"www.\"\n"
    "  --engine NAME           an engine of the catalogue (see `engines`); repeat it for\n"
    "                          more engines\n"
    "  --depth N               result items to examine on each engine, at least;\n"
    "                          1 to 9999, default 100\n"
    "  --strict                a result counts only when its address is the site itself\n"
    "                          (protocol included); without it (Any Match, the default)\n"
    "                          the site's text anywhere in a result counts as a hit\n"
    "  --format F              tsv (default), csv (both with a heading row) or json\n"
    "  --output FILE           write the rows to FILE instead of standard output\n"
    "\n"
    "Captions and a progress bar go to stderr when it is a terminal; otherwise only the\n"
    "engines that failed, one line each. Ctrl-C stops the run after the page in flight,\n"
    "a second Ctrl-C quits at once. How long a request may take, how often a failed page\n"
    "is asked for again and the proxy are network settings of the settings file.\n"
    "\n";

constexpr const char* kCutHelp =
    "Usage: kestrel-scout-cli cut --engine NAME --page FILE [--page-number N]\n"
    "                             [--rank-start R] [--site S] [--strict]\n"
    "\n"
    "Cuts a saved result page (plain or gzip-compressed) with the engine's script, as a\n"
    "search would cut the fetched page, and lists its items (rank and an excerpt), or\n"
    "with --site only the items that show the site (rank, page, excerpt).\n"
    "\n"
    "  --engine NAME           the engine whose script cuts the page\n"
    "  --page FILE             the saved page\n"
    "  --page-number N         the page's number on its engine: 1 (default) takes the\n"
    "                          script's first-page marker, any other the later pages' one;\n"
    "                          1 to 1000000\n"
    "  --rank-start R          the rank of the page's first result, 1 to 1000000000;\n"
    "                          default 1\n"
    "  --site S, --strict      as for `search`\n"
    "\n";

constexpr const char* kProgramText =
    "Usage: kestrel-scout-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  engines [--country C]   list the catalogue's engines (all, or those of country C)\n"
    "  countries               list the catalogue's countries\n"
    "  search --term T --site S --engine NAME [--engine NAME ...] [--depth N] [--strict]\n"
    "         [--format tsv|csv|json] [--output FILE]\n"
    "                          find where site S ranks for term T; one row per hit\n"
    "                          (rank, page, engine, request URL, date); Ctrl-C stops\n"
    "                          after the page in flight\n"
    "  cut --engine NAME --page FILE [--page-number N] [--rank-start R] [--site S] [--strict]\n"
    "                          cut a saved result page (plain or .gz) with the engine's\n"
    "                          script and list its items, or with --site the hits\n"
    "\n"
    "`kestrel-scout-cli COMMAND --help` shows a command's own options, defaults and limits.\n"
    "\n";

}  // namespace

std::string ProgramUsage() {
    return std::string(kProgramText) + kCommonOptions +
           "  --version               show the version\n\n" + kExitCodes;
}

std::optional<std::string> CommandHelp(const std::string& command) {
    static const std::map<std::string, const char*> kHelp = {
        {"engines", kEnginesHelp},
        {"countries", kCountriesHelp},
        {"search", kSearchHelp},
        {"cut", kCutHelp},
    };
    auto it = kHelp.find(command);
    if (it == kHelp.end()) return std::nullopt;
    return std::string(it->second) + kCommonOptions + "\n" + kExitCodes;
}

}  // namespace ks
