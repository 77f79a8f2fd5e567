// kestrel-scout-cli: the rank search, the engine catalogue and the script update from the
// command line, on the same core as the window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/command_help.h"
#include "cli/commands.h"

namespace {

// The options every command accepts, extended by each command's own.
const std::vector<std::string> kCommonOptions = {"settings", "catalogue", "help", "version"};

// Takes the first list by value and returns it with the second appended.
std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

int ListEngines(const ks::CliOptions& options, ks::CliContext& context) {
    // --country defaults to kAllCountries, which lists every engine.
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
        ks::CliOptions options(args, {"help", "version", "strict", "only-failed", "remove"});
        if (options.Has("help")) {
            // "COMMAND --help" gives the command's own help, a bare --help the overview.
            const auto help = options.Positional().empty()
                                  ? std::nullopt
                                  : ks::CommandHelp(options.Positional().front());
            // When CommandHelp has nothing for the named command, the program overview is printed
            // instead.
            std::cout << help.value_or(ks::ProgramUsage());
            return 0;
        }
        if (options.Has("version")) {
            std::cout << "kestrel-scout-cli " << KS_VERSION << "\n";
            return 0;
        }
        if (options.Positional().empty()) throw ks::UsageError{"name one command"};
        const std::string& command = options.Positional().front();
        // --help and --version are answered before the context is built.
        ks::CliContext context(options);
        // These two take a sub-command and, for merge, file names.
        if (command == "track") return ks::TrackCommand(options, context);
        if (command == "history") return ks::HistoryCommand(options, context);
        // Apart from track and history, each command takes exactly one positional word, so "search
        // extra" is bad usage.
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
        std::cerr << "kestrel-scout-cli: " << e.message << "\n\n" << ks::ProgramUsage();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "kestrel-scout-cli: " << e.what() << "\n";
        return 1;
    }
}
