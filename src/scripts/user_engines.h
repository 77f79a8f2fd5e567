#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scripts/engine_script.h"
#include "scripts/page_signs.h"

namespace ks {

// The user's own engines: one readable engine file each (the form of the shipped ones),
// in a folder of the data folder that the script update never touches. A user engine is
// listed above the catalogue's and takes the place of a catalogue engine of its name.
inline constexpr const char* kUserEnginesFolderName = "engines";
inline constexpr const char* kEngineFileExtension = ".engine";
// Room for the extension and a temporary suffix within a file name's 255 bytes.
inline constexpr size_t kMaxUserEngineNameBytes = 200;

struct UserEngine {
    EngineRecord record;
    PageSigns signs;
    std::vector<std::string> requestHeaders;
    std::filesystem::path file;
};

// The file of the user engine `name` in `folder`: the name and ".engine". Throws
// CatalogueError when the name cannot be a file name there without leaving the folder or
// hiding: empty, beginning with ".", holding "/", "\" or a control character, or longer
// than kMaxUserEngineNameBytes.
std::filesystem::path UserEngineFile(const std::filesystem::path& folder, const std::string& name);

// The engine of a readable engine text, checked by the rules the catalogue's build applies
// (ParseEngineText); its name must also be one UserEngineFile accepts. `origin` names the
// text in errors. Throws CatalogueError.
UserEngine ParseUserEngine(const std::string& text, const std::string& origin);

// The engines of the folder's *.engine files, ordered by name without regard to case;
// none when the folder does not exist. Throws CatalogueError naming a file that cannot be
// read or breaks the rules, or two files holding one name.
std::vector<UserEngine> LoadUserEngines(const std::filesystem::path& folder);

// Checks `text` (ParseUserEngine) and makes it the user engine of its name, replacing one
// of that name only once the new file is complete; nothing is written when the check
// fails. Returns the engine. Throws CatalogueError.
UserEngine AddUserEngine(const std::filesystem::path& folder, const std::string& text,
                         const std::string& origin);

// Removes the user engine `name`; false when there is none. Throws CatalogueError for a
// name UserEngineFile refuses or a file that cannot be removed.
bool RemoveUserEngine(const std::filesystem::path& folder, const std::string& name);

}  // namespace ks
