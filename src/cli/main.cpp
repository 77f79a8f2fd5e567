// kestrel-scout-cli: the rank search, the engine catalogue and the script update from the
// command line, on the same core as the window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/commands.h"

namespace {

constexpr const char* kUsage =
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
    "  update [--settings FILE]\n"
    "                          fetch the engine scripts from the update server into the\n"
    "                          data folder when they changed there; the log on stdout,\n"
    "                          progress on stderr; exit 0 when current or replaced\n"
    "\n"
    "Options for every command:\n"
    "  --settings FILE         settings file to use instead of the user's own\n"
    "  --catalogue FILE        engine catalogue (SE3.DAT) instead of the data folder's\n"
    "                          (not for update, which works on the data folder)\n"
    "  --help                  show this help\n"
    "  --version               show the version\n";

const std::vector<std::string> kCommonOptions = {"settings", "catalogue", "help", "version"};

std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

int ListEngines(const ks::CliOptions& options, ks::CliContext& context) {
    options.AllowOnly(With(kCommonOptions, {"country"}));
    for (const std::string& name :
         context.OpenCatalogue().EngineNames(options.Value("country", ks::kAllCountries)))
        std::cout << name << "\n";
    return 0;
}

int ListCountries(const ks::CliOptions& options, ks::CliContext& context) {
    options.AllowOnly(kCommonOptions);
    for (const std::string& country : context.OpenCatalogue().Countries())
        std::cout << country << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        ks::CliOptions options(args, {"help", "version", "strict"});
        if (options.Has("help")) {
            std::cout << kUsage;
            return 0;
        }
        if (options.Has("version")) {
            std::cout << "kestrel-scout-cli " << KS_VERSION << "\n";
            return 0;
        }
        if (options.Positional().size() != 1) throw ks::UsageError{"name one command"};
        const std::string& command = options.Positional().front();
        ks::CliContext context(options);
        if (command == "engines") return ListEngines(options, context);
        if (command == "countries") return ListCountries(options, context);
        if (command == "search") return ks::SearchCommand(options, context);
        if (command == "cut") return ks::CutCommand(options, context);
        if (command == "update") return ks::UpdateCommand(options, context);
        throw ks::UsageError{"unknown command '" + command + "'"};
    } catch (const ks::UsageError& e) {
        std::cerr << "kestrel-scout-cli: " << e.message << "\n\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "kestrel-scout-cli: " << e.what() << "\n";
        return 1;
    }
}
