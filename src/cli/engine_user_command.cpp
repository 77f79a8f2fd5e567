/*
 * Implements engine add and engine remove. add reads an engine file and stores it as a user engine
 * in the session's user-engines folder; remove deletes one by name. Both then say whether a
 * catalogue engine of the same name is now replaced or listed again. add also names each setting
 * the script refers to that is still empty.
 */
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/commands.h"

namespace ks {
namespace {

std::string ReadEngineFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("Cannot read '" + file + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the catalogue itself, without the user's engines, holds an engine of that name.
bool InCatalogue(CliContext& context, const std::string& name) {
    // A Catalogue built straight from the catalogue file, rather than the context's catalogue.
    return Catalogue(context.Session().CatalogueFile()).Locate(name);
}

int AddEngine(const std::string& file, CliContext& context) {
    const UserEngine engine =
        AddUserEngine(context.Session().UserEnginesFolder(), ReadEngineFile(file), file);
    const std::string& name = engine.record.script.Name;
    std::cout << "Added user engine '" << name << "' as " << engine.file.string() << "\n";
    if (InCatalogue(context, name))
        std::cout << "It takes the place of the catalogue's engine '" << name << "'.\n";
    for (const SettingReference& reference :
         ScriptSettingReferences(engine.record.script, engine.requestHeaders)) {
        // An empty value for a referenced setting is what keeps the new engine out of the list, so
        // only those settings are named.
        if (context.Settings().Read(reference.group, reference.name).empty()) {
            std::cout << "It stays out of the engine list until " << reference.name << " in ["
                      << reference.group << "] of " << SettingsStore::DefaultPath().string()
                      << " (or the --settings file) is set.\n";
        }
    }
    return 0;
}

int RemoveEngine(const std::string& name, CliContext& context) {
    if (!RemoveUserEngine(context.Session().UserEnginesFolder(), name))
        throw Error("There is no user engine named '" + name + "'");
    std::cout << "Removed user engine '" << name << "'\n";
    if (InCatalogue(context, name))
        std::cout << "The catalogue's engine '" << name << "' is listed again.\n";
    return 0;
}

}  // namespace

int EngineUserCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings"});
    const std::vector<std::string>& words = options.Positional();
    // at(1) holds "add" or "remove", the word EngineCommand dispatched on.
    const std::string& action = words.at(1);
    // Exactly three words: "engine", the action and its one argument.
    if (words.size() != 3) {
        throw UsageError{action == "add" ? "engine add takes one engine file"
                                         : "engine remove takes one engine name"};
    }
    // Any action other than "add" is handled as removal; the dispatch table sends only add and
    // remove here.
    return action == "add" ? AddEngine(words[2], context) : RemoveEngine(words[2], context);
}

}  // namespace ks
