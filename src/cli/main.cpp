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

const std::vector<std::string> kCommonOptions = {"settings", "catalogue", "help", "version"};

std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// One command word, or "engine" and its sub-command.
bool IsCommandLine(const std::vector<std::string>& words) {
    return words.size() == 1 || (words.size() == 2 && words.front() == "engine");
}

std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return joined;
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
            // "COMMAND --help" gives the command's own help, a bare --help the overview.
            const auto help = IsCommandLine(options.Positional())
                                  ? ks::CommandHelp(Joined(options.Positional()))
                                  : std::nullopt;
            std::cout << help.value_or(ks::ProgramUsage());
            return 0;
        }
        if (options.Has("version")) {
            std::cout << "kestrel-scout-cli " << KS_VERSION << "\n";
            return 0;
        }
        if (!IsCommandLine(options.Positional())) throw ks::UsageError{"name one command"};
        const std::string& command = options.Positional().front();
        ks::CliContext context(options);
        if (command == "engines") return ListEngines(options, context);
        if (command == "countries") return ListCountries(options, context);
        if (command == "search") return ks::SearchCommand(options, context);
        if (command == "cut") return ks::CutCommand(options, context);
        if (command == "check") return ks::CheckCommand(options, context);
        if (command == "convert") return ks::ConvertCommand(options, context);
        if (command == "update") return ks::UpdateCommand(options, context);
        if (command == "engine") return ks::EngineCommand(options, context);
        throw ks::UsageError{"unknown command '" + command + "'"};
    } catch (const ks::UsageError& e) {
        std::cerr << "kestrel-scout-cli: " << e.message << "\n\n" << ks::ProgramUsage();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "kestrel-scout-cli: " << e.what() << "\n";
        return 1;
    }
}
