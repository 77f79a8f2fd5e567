// kestrel-scout-cli: the rank search, the engine catalogue and the script update from the
// command line, on the same core as the window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/name_match.h"
#include "platform/text_escapes.h"

namespace {

const std::vector<std::string> kCommonOptions = {"settings", "catalogue", "help", "version"};

std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

int ListEngines(const ks::CliOptions& options, ks::CliContext& context) {
    options.AllowOnly(With(kCommonOptions, {"country"}));
    ks::Catalogue& catalogue = context.OpenCatalogue();
    std::vector<std::string> countries = catalogue.Countries();
    countries.insert(countries.begin(), ks::kAllCountries);
    const std::string country =
        ks::MatchName(options.Value("country", ks::kAllCountries), countries, "country");
    for (const std::string& name : catalogue.EngineNames(country))
        std::cout << ks::TerminalSafe(name) << "\n";
    return 0;
}

int ListCountries(const ks::CliOptions& options, ks::CliContext& context) {
    options.AllowOnly(kCommonOptions);
    for (const std::string& country : context.OpenCatalogue().Countries())
        std::cout << ks::TerminalSafe(country) << "\n";
    return 0;
}

// Where a usage error points to: the named command's own help when there is one.
std::string HelpPointer(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (ks::CommandHelp(arg)) return "Try 'kestrel-scout-cli " + arg + " --help'.";
    return "Try 'kestrel-scout-cli --help'.";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        ks::CliOptions options(args, {"help", "version", "strict", "only-failed", "remove"});
        if (options.Has("help")) {
            // "COMMAND --help" gives the command's own help, a bare --help the overview.
            // "COMMAND --help" gives the command's own help ("engine add --help" the
            // sub-command's), a bare --help the overview.
            const auto& words = options.Positional();
            std::optional<std::string> help;
            if (words.size() >= 2) help = ks::CommandHelp(words[0] + " " + words[1]);
            if (!help && !words.empty()) help = ks::CommandHelp(words.front());
            std::cout << help.value_or(ks::ProgramUsage());
            return 0;
        }
        if (options.Has("version")) {
            std::cout << "kestrel-scout-cli " << KS_VERSION << "\n";
            return 0;
        }
        if (options.Positional().empty()) throw ks::UsageError{"name one command"};
        const std::string& command = options.Positional().front();
        ks::CliContext context(options);
        // These two take a sub-command and, for merge, file names.
        if (command == "track") return ks::TrackCommand(options, context);
        if (command == "history") return ks::HistoryCommand(options, context);
        if (command == "engine") return ks::EngineCommand(options, context);
        if (options.Positional().size() != 1) throw ks::UsageError{"name one command"};
        if (command == "engines") return ListEngines(options, context);
        if (command == "countries") return ListCountries(options, context);
        if (command == "search") return ks::SearchCommand(options, context);
        if (command == "cut") return ks::CutCommand(options, context);
        if (command == "check") return ks::CheckCommand(options, context);
        if (command == "convert") return ks::ConvertCommand(options, context);
        if (command == "update") return ks::UpdateCommand(options, context);
        throw ks::UsageError{"unknown command '" + command + "'"};
    } catch (const ks::UsageError& e) {
        std::cerr << "kestrel-scout-cli: " << ks::TerminalSafe(e.message) << "\n"
                  << HelpPointer(args) << "\n";
        return 2;
    } catch (const std::exception& e) {
        // Messages may carry a server's reply or a file's text.
        std::cerr << "kestrel-scout-cli: " << ks::TerminalSafe(e.what()) << "\n";
        return 1;
    }
}
