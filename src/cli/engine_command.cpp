/*
 * Sends `engine` to its sub-command chosen by the second positional word. add and remove share
 * EngineUserCommand, which reads that word again to tell them apart. Fewer than two words, or an
 * unknown word, is a UsageError.
 */
#include <functional>
#include <map>

#include "cli/commands.h"

namespace ks {

int EngineCommand(const CliOptions& options, CliContext& context) {
    using SubCommand = std::function<int(const CliOptions&, CliContext&)>;
    // The table is built once, on the first call, and is shared by later calls.
    static const std::map<std::string, SubCommand> kSubCommands = {
        {"learn", EngineLearnCommand},
        {"test", EngineTestCommand},
        {"add", EngineUserCommand},
        {"remove", EngineUserCommand},
    };
    const std::vector<std::string>& words = options.Positional();
    if (words.size() < 2) throw UsageError{"engine needs one of: learn, test, add, remove"};
    auto it = kSubCommands.find(words[1]);
    if (it == kSubCommands.end()) throw UsageError{"unknown engine command '" + words[1] + "'"};
    return it->second(options, context);
}

}  // namespace ks
