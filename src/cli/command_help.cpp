/*
 * Holds the command-line program's help texts and assembles them. ProgramUsage joins the command
 * list, the common options, a --version line and the exit codes. CommandHelp looks up one command,
 * or "engine" with a subcommand, and appends the common options and exit codes to its text. The
 * texts for update, engine add and engine remove are returned alone because each carries its own
 * options and exit codes. kTrackHelp and kHistoryHelp come from track_help.h.
 */
#include "cli/command_help.h"

#include <map>

#include "cli/track_help.h"

namespace ks {
namespace {

// Placed after every command text in the map and after the command list in ProgramUsage, so an
// option added here is promised for all of those commands. check, for one, accepts settings and
// catalogue through its AllowOnly list.
constexpr const char* kCommonOptions =
    "Options for every command:\n"
    "  --settings FILE         settings file to use instead of the user's own\n"
    "  --catalogue FILE        engine catalogue (SE3.DAT) instead of the data folder's\n"
    "  --help                  show this help\n";

constexpr const char* kExitCodes =
    "Exit codes: 0 the command ended (also when nothing was found), 1 an error\n"
    "(settings, catalogue, files), 2 bad usage, 3 (search) the run ended but an engine\n"
    "was blocked, skipped while suspended, no longer matched its script or failed,\n"
    "(check) the page was not ok, 130 (search) stopped with Ctrl-C.\n";

// Each command text ends in an empty line because CommandHelp appends kCommonOptions directly
// after it; dropping that line would glue the two blocks together.
constexpr const char* kEnginesHelp =
    "Usage: kestrel-scout-cli engines [--country C]\n"
    "\n"
    "Lists the catalogue's engines in list order, one per line; with --country only the\n"
    "engines of country C (as `countries` lists them). The user's own engines (see\n"
    "`engine add`) come first; an engine whose requests need a setting that is empty\n"
    "(an API key) is left out until it is set.\n"
    "\n";

// Like the other command texts, it ends in an empty line before the appended common options.
constexpr const char* kCountriesHelp =
    "Usage: kestrel-scout-cli countries\n"
    "\n"
    "Lists the countries of the catalogue's engines, one per line.\n"
    "\n";

// The defaults and ranges stated here (depth 1 to 9999, default 100, tsv) are plain text. Nothing
// in this file ties them to the values the command checks, so a change to one needs the same
// change to the other.
constexpr const char* kSearchHelp =
    "Usage: kestrel-scout-cli search --term T --site S --engine NAME [--engine NAME ...]\n"
    "                                [--depth N] [--strict] [--format tsv|csv|json|ks]\n"
    "                                [--output FILE]\n"
    "\n"
    "Finds where site S ranks for the search term T on each named engine, one engine\n"
    "after the other in catalogue order, and prints one row per hit as it is found:\n"
    "rank, page, engine, request URL, date.\n"
    "\n"
    "  --term T                the search term: a word or a phrase\n"
    "  --site S                the site as a bare domain: kestrel.example, without\n"
    "                          \"http://\" and without \"www.\" (else a warning says\n"
    "                          how it will be matched)\n"
    "  --engine NAME           an engine of the catalogue (see `engines`), in any letter\n"
    "                          case; repeat it for more engines\n"
    "  --depth N               result items to examine on each engine, at least;\n"
    "                          1 to 9999, default 100\n"
    "  --strict                a result counts only when its address is the site itself\n"
    "                          (protocol included); without it (Any Match, the default)\n"
    "                          the site's text anywhere in a result counts as a hit\n"
    "  --format F              tsv (default), csv (both with a heading row), json (an\n"
    "                          object: \"hits\", and \"engines\" with each engine's\n"
    "                          \"status\": ok, no-results, blocked, layout-changed,\n"
    "                          suspended, failed, script-fault or stopped), or ks: a\n"
    "                          results file the window opens, written when the run\n"
    "                          ends; csv cells that start with =, +, -, @, a tab or a\n"
    "                          CR get an apostrophe in front\n"
    "  --output FILE           write the rows to FILE instead of standard output\n"
    "\n"
    "Captions and a progress bar go to stderr when it is a terminal, and each engine\n"
    "problem as one line, e.g. \"Yahoo: page 2 blocked (HTTP 429): skipped for 60\n"
    "minutes\". An engine that blocked a run is skipped for BlockedSuspendMinutes (a\n"
    "network setting, 60 by default). Ctrl-C stops the run after the page in flight\n"
    "(exit code 130), a second Ctrl-C quits at once. How long a request may take, how\n"
    "often a failed page is asked for again and the proxy are network settings of the\n"
    "settings file.\n"
    "\n";

// The page-number and rank-start ranges are stated in words only. IntValue quotes its own min and
// max in its error, so the two texts can disagree if only one is changed.
constexpr const char* kCutHelp =
    "Usage: kestrel-scout-cli cut --engine NAME --page FILE [--page-number N]\n"
    "                             [--rank-start R] [--site S] [--strict]\n"
    "                             [--format plain|json]\n"
    "\n"
    "Cuts a saved result page (plain or gzip-compressed) with the engine's script, as a\n"
    "search would cut the fetched page, and lists its items (rank and an excerpt), or\n"
    "with --site only the items that show the site (rank, page, excerpt). The page's\n"
    "verdict (ok, no-results, layout-changed or blocked) and its reason follow as the\n"
    "last line on stderr.\n"
    "\n"
    "  --engine NAME           the engine whose script cuts the page\n"
    "  --page FILE             the saved page\n"
    "  --page-number N         the page's number on its engine: 1 (default) takes the\n"
    "                          script's first-page marker, any other the later pages' one;\n"
    "                          1 to 1000000\n"
    "  --rank-start R          the rank of the page's first result, 1 to 1000000000;\n"
    "                          default 1\n"
    "  --site S, --strict      as for `search`\n"
    "  --format F              plain (default) or json: {\"items\": [...], \"verdict\":\n"
    "                          ..., \"reason\": ...}\n"
    "\n";

// The default term and the three items shown match kDefaultCheckTerm and kShownItems in
// check_command.cpp. Changing either constant means changing this text.
constexpr const char* kCheckHelp =
    "Usage: kestrel-scout-cli check --engine NAME [--term T]\n"
    "\n"
    "Asks the engine once for its first result page for T (\"weather\" by default),\n"
    "without retries or delay, and prints the request, the page's verdict (ok,\n"
    "no-results, layout-changed or blocked) with its reason, the number of items and\n"
    "the first three items. Nothing is suspended.\n"
    "\n"
    "  --engine NAME           the engine to check\n"
    "  --term T                the search term\n"
    "\n";

// Complete in themselves: they work on the data folder and take no --catalogue.
constexpr const char* kEngineAddHelp =
    "Usage: kestrel-scout-cli engine add FILE.engine [--settings FILE]\n"
    "\n"
    "Makes the engine of FILE.engine (the readable engine form of catalogue/README.md) one\n"
    "of the user's own engines: it is checked by the rules the catalogue's build applies\n"
    "and copied to \"engines/<Name>.engine\" in the data folder, replacing a user engine of\n"
    "that name. User engines are listed above the catalogue's and take the place of a\n"
    "catalogue engine of the same name; the script update leaves them alone. A file that\n"
    "breaks a rule is refused with the rule and its line, and nothing is written. The\n"
    "Name must be usable as a file name: not beginning with \".\", without \"/\" or \"\\\".\n"
    "\n"
    "  --settings FILE         settings file to use instead of the user's own\n"
    "  --help                  show this help\n"
    "\n"
    "Exit codes: 0 added, 1 the file was refused or could not be written, 2 bad usage.\n";

// CommandHelp returns this alone, before it looks at the map, so the usage and exit codes written
// here are the only ones shown for engine remove.
constexpr const char* kEngineRemoveHelp =
    "Usage: kestrel-scout-cli engine remove NAME [--settings FILE]\n"
    "\n"
    "Removes the user's own engine NAME from the data folder; a catalogue engine it took\n"
    "the place of is listed again.\n"
    "\n"
    "  --settings FILE         settings file to use instead of the user's own\n"
    "  --help                  show this help\n"
    "\n"
    "Exit codes: 0 removed, 1 there is no user engine NAME, 2 bad usage.\n";

// It ends with an empty line before the appended common options, as the other command texts do.
constexpr const char* kConvertHelp =
    "Usage: kestrel-scout-cli convert --input F.ks [--format csv|json]\n"
    "                                 [--links targets|texts|anchors] [--output FILE]\n"
    "\n"
    "Turns a results file (.ks, saved by the window or by `search --format ks`) into CSV\n"
    "(with a title line) or JSON, one record per result: date, rank, page, URL, search\n"
    "engine, search term. Dates are read and written in the system's date format. CSV\n"
    "cells that start with =, +, -, @, a tab or a CR get an apostrophe in front.\n"
    "\n"
    "  --input F.ks            the results file\n"
    "  --format F              csv (default) or json\n"
    "  --links L               what the URL, search engine and search term columns hold:\n"
    "                          targets (default: the links' addresses), texts (the\n"
    "                          visible texts) or anchors (the HTML anchors)\n"
    "  --output FILE           write to FILE (replaced only when complete) instead of\n"
    "                          standard output\n"
    "\n";
// Shown for a bare "engine". Each subcommand has its own entry under a two-word key, and this text
// points the reader there.
constexpr const char* kEngineHelp =
    "Usage: kestrel-scout-cli engine learn|test|add|remove [OPTIONS]\n"
    "\n"
    "Repairs an engine whose pages its script no longer cuts: `engine learn` finds a new\n"
    "script from saved result pages, `engine test` cuts a saved page with a script file,\n"
    "`engine add` puts a script file among your own engines, `engine remove` takes it away.\n"
    "`kestrel-scout-cli engine SUBCOMMAND --help` shows each one's options.\n"
    "\n";

// Its --page and --expect lines describe options that pair with the --page before them, the case
// InOrder serves in CliOptions.
constexpr const char* kEngineLearnHelp =
    "Usage: kestrel-scout-cli engine learn --page PAGE --expect URL [--expect URL ...]\n"
    "                                      [--page PAGE2 --expect URL ...] [--from ENGINE]\n"
    "                                      [--output FILE.engine]\n"
    "\n"
    "Learns where an engine's result pages put their results: from saved result pages\n"
    "(plain or gzip-compressed) and the addresses of their first results, it finds the\n"
    "result marker and the start of the result list that cut each page into its results\n"
    "in order, the given ones at their ranks, and writes the engine script in the\n"
    "catalogue's text form with a comment saying what it was learned from. It lists the\n"
    "items the learned script cuts from each page, so you can see them before you trust\n"
    "it. No script is written unless it cuts every given page right.\n"
    "\n"
    "  --page PAGE             a saved result page; repeat it for more pages (pages of\n"
    "                          two layouts get one marker each)\n"
    "  --expect URL            a result of the --page before it, in page order from rank\n"
    "                          1, two or more per page: its address (the target, also\n"
    "                          when the page wraps it in a redirect link, or the link\n"
    "                          exactly as the page holds it) or its bare host; scheme,\n"
    "                          \"www.\", letter case, percent-encoding, a \"#\" fragment\n"
    "                          and a trailing slash do not matter\n"
    "  --from ENGINE           keep this catalogue engine's request (URL, paging, delays,\n"
    "                          next-page keys, page signs) and learn only the cut\n"
    "  --output FILE.engine    write the script to FILE.engine (replaced only when\n"
    "                          complete) and list the items on stdout; without it the\n"
    "                          script goes to stdout and the items to stderr\n"
    "\n"
    "Exit code 1, nothing written, when a page does not link a given result or no\n"
    "markers cut the pages consistently.\n"
    "\n";

// The options named "as for `cut`" are described only in kCutHelp, so a change to one of them
// belongs in both texts.
constexpr const char* kEngineTestHelp =
    "Usage: kestrel-scout-cli engine test --file FILE.engine --page PAGE [--page-number N]\n"
    "                                     [--rank-start R] [--site S] [--strict]\n"
    "                                     [--format plain|json]\n"
    "\n"
    "Cuts a saved result page with the script of an engine file (as `engine learn`\n"
    "writes it, or as in the catalogue's sources) instead of a catalogue engine, and\n"
    "lists it as `cut` does: its items (rank and an excerpt), or with --site the items\n"
    "that show the site, and the page's verdict (ok, no-results, layout-changed or\n"
    "blocked) with its reason as the last line on stderr.\n"
    "\n"
    "  --file FILE.engine      the engine script in the catalogue's text form\n"
    "  --page FILE             the saved page\n"
    "  --page-number N, --rank-start R, --site S, --strict\n"
    "                          as for `cut`\n"
    "  --format F              plain (default) or json: {\"items\": [...], \"verdict\":\n"
    "                          ..., \"reason\": ...}\n"
    "\n";

// Complete in itself: the update works on the data folder and takes no --catalogue.
constexpr const char* kUpdateHelp =
    "Usage: kestrel-scout-cli update [--settings FILE]\n"
    "\n"
    "Fetches the engine scripts from the update server of the settings (group [Network]:\n"
    "FTPHost, FTPPort, FTPHostPath, FTPKSUserName, FTPKSPassword) when the server's\n"
    "listing line of SE3DAT.ZIP differs from the one of the last download (FTPLastSE3),\n"
    "and installs them in the data folder. The log goes to stdout, one line a step, the\n"
    "download's progress to stderr. The installed scripts stay as they are until\n"
    "complete, readable new ones have been unpacked. Ctrl-C ends the update.\n"
    "\n"
    "  --settings FILE         settings file to use instead of the user's own\n"
    "  --help                  show this help\n"
    "\n"
    "Exit codes: 0 the scripts are current or were replaced, 1 the update failed, the\n"
    "server publishes none or a setting is not a number, 2 bad usage.\n";

// It ends with an empty line so that ProgramUsage can append kCommonOptions directly. The
// --version line is added only in ProgramUsage because it belongs to the program, not to a
// command.
constexpr const char* kProgramText =
    "Usage: kestrel-scout-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  engines [--country C]   list the catalogue's engines (all, or those of country C)\n"
    "  countries               list the catalogue's countries\n"
    "  search --term T --site S --engine NAME [--engine NAME ...] [--depth N] [--strict]\n"
    "         [--format tsv|csv|json|ks] [--output FILE]\n"
    "                          find where site S ranks for term T; one row per hit\n"
    "                          (rank, page, engine, request URL, date), or with ks a\n"
    "                          results file for the window; Ctrl-C stops after the\n"
    "                          page in flight\n"
    "  cut --engine NAME --page FILE [--page-number N] [--rank-start R] [--site S] [--strict]\n"
    "      [--format plain|json]\n"
    "                          cut a saved result page (plain or .gz) with the engine's\n"
    "                          script and list its items, or with --site the hits, and\n"
    "                          the page's verdict\n"
    "  check --engine NAME [--term T]\n"
    "                          ask the engine for its first result page and show its\n"
    "                          verdict and first items\n"
    "  convert --input F.ks [--format csv|json] [--links targets|texts|anchors]\n"
    "          [--output FILE]\n"
    "                          turn a results file into CSV or JSON\n"
    "  engine learn --page PAGE --expect URL [--expect URL ...] [--page PAGE2 ...]\n"
    "         [--from ENGINE] [--output FILE.engine]\n"
    "                          learn an engine script from saved pages and a few of\n"
    "                          their results\n"
    "  engine test --file FILE.engine --page PAGE [--site S] [--format plain|json]\n"
    "                          cut a saved page with an engine file, as `cut` does\n"
    "  engine add FILE.engine  add one of your own engines (or replace a catalogue engine\n"
    "                          of its name) in the data folder\n"
    "  engine remove NAME      remove one of your own engines\n"
    "  update                  fetch the engine scripts from the update server into the\n"
    "                          data folder when they changed there\n"
    "  track add|remove|list|run|runs|recut|rescan|alerts|schedule\n"
    "                          keep a list of terms and sites, check it on a schedule,\n"
    "                          see its runs and alerts, re-cut archived pages\n"
    "  history [merge]         every check of the list with its outcome; join shards\n"
    "\n"
    "`kestrel-scout-cli COMMAND --help` shows a command's own options, defaults and limits.\n"
    "\n";

}  // namespace

// The --version line sits between the common options and the exit codes and ends in an empty line
// that separates them.
std::string ProgramUsage() {
    return std::string(kProgramText) + kCommonOptions +
           "  --version               show the version\n\n" + kExitCodes;
}

std::optional<std::string> CommandHelp(const std::string& command) {
    // These three are checked before the map so that they come back without kCommonOptions and
    // kExitCodes. Each states its own options and exit codes, and update and engine add take no
    // --catalogue.
    if (command == "update") return kUpdateHelp;
    if (command == "engine add") return kEngineAddHelp;
    if (command == "engine remove") return kEngineRemoveHelp;
    // The static map is built once, on the first call. Subcommand keys are two words joined by one
    // space, so a caller must pass "engine learn" in exactly that form to reach it.
    static const std::map<std::string, const char*> kHelp = {
        {"engines", kEnginesHelp},
        {"countries", kCountriesHelp},
        {"search", kSearchHelp},
        {"cut", kCutHelp},
        {"check", kCheckHelp},
        {"convert", kConvertHelp},
        {"track", kTrackHelp},
        {"history", kHistoryHelp},
        {"engine", kEngineHelp},
        {"engine learn", kEngineLearnHelp},
        {"engine test", kEngineTestHelp},
    };
    auto it = kHelp.find(command);
    // An unknown command, or a subcommand spelled differently from the keys, gets no help text.
    if (it == kHelp.end()) return std::nullopt;
    // Wrapping the first part in std::string lets the const char* pieces be joined with +.
    return std::string(it->second) + kCommonOptions + "\n" + kExitCodes;
}

}  // namespace ks
