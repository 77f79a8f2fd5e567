/*
 * Keeps the user's engines as one file each in one folder. UserEngineFile turns an engine name
 * into a path inside that folder and refuses unfit names. ParseUserEngine checks a text and its
 * name, and LoadUserEngines reads, orders and checks every engine file of the folder for duplicate
 * names. AddUserEngine writes a temporary file and renames it over the target, and
 * RemoveUserEngine deletes one engine's file.
 */
#include "scripts/user_engines.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/text_escapes.h"
#include "scripts/catalogue.h"
#include "scripts/catalogue_text.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    // Binary mode keeps the bytes as stored; a file that cannot be opened leaves `in` failed,
    // which the check below reports.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw CatalogueError("The user engine file '" + file.string() + "' cannot be read");
    return text.str();
}

// The catalogue's list order: without regard to ASCII letter case, then byte order.
bool NameOrder(const std::string& a, const std::string& b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    const bool greater = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(),
        [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    // When the names match apart from ASCII case, neither compare is true, and byte order decides:
    // "Bing" sorts before "bing" because 'B' is 0x42 and 'b' is 0x62.
    return less != greater ? less : a < b;
}

}  // namespace

fs::path UserEngineFile(const fs::path& folder, const std::string& name) {
    auto refuse = [&](const std::string& why) {
        // Escaped, as the name may hold the very bytes refused (a NUL would end the line).
        throw CatalogueError("The engine name '" + TerminalSafe(name) +
                             "' cannot name a user engine file: " + why);
    };
    if (name.empty()) refuse("it is empty");
    // A leading dot would keep user names apart from nothing: AddUserEngine's temporary files
    // begin with ".", so refusing it keeps engine files and temporaries from clashing.
    if (name.front() == '.') refuse("it begins with \".\"");
    if (name.size() > kMaxUserEngineNameBytes)
        refuse("it is longer than " + std::to_string(kMaxUserEngineNameBytes) + " bytes");
    for (unsigned char c : name) {
        if (c == '/' || c == '\\') refuse("it holds \"/\" or \"\\\"");
        if (c < 0x20 || c == 0x7f) refuse("it holds a control character");
    }
    // A name that no list shows as it is nor anyone types back to remove it.
    if (ValidUtf8(name) != name) refuse("it is not UTF-8 text");
    return folder / (name + kEngineFileExtension);
}

UserEngine ParseUserEngine(const std::string& text, const std::string& origin) {
    UserEngine engine;
    engine.record = ParseEngineText(text, origin, &engine.signs, &engine.requestHeaders);
    try {
        // The folder is empty because the call is made only for its name checks; the error gets
        // `origin` in front so it names the text that failed.
        UserEngineFile({}, engine.record.script.Name);
    } catch (const CatalogueError& e) {
        throw CatalogueError(origin + ": " + e.what());
    }
    return engine;
}

std::vector<UserEngine> LoadUserEngines(const fs::path& folder) {
    std::vector<UserEngine> engines;
    std::error_code ec;
    // A missing folder, or a path that is not a folder, means no user engines rather than an
    // error.
    if (!fs::is_directory(folder, ec)) return engines;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        // AddUserEngine's ".new" temporaries, files with any other extension and anything that is
        // not a regular file are passed over.
        if (entry.path().extension() != kEngineFileExtension || !entry.is_regular_file(ec))
            continue;
        UserEngine engine = ParseUserEngine(ReadText(entry.path()), entry.path().string());
        engine.file = entry.path();
        engines.push_back(std::move(engine));
    }
    if (ec)
        throw CatalogueError("The user engines folder '" + folder.string() +
                             "' cannot be read: " + ec.message());
    std::sort(engines.begin(), engines.end(), [](const UserEngine& a, const UserEngine& b) {
        return NameOrder(a.record.script.Name, b.record.script.Name);
    });
    // Sorting puts equal names side by side, so comparing neighbours finds every exact duplicate;
    // names that differ only in case both stay.
    for (size_t i = 1; i < engines.size(); ++i) {
        if (engines[i].record.script.Name == engines[i - 1].record.script.Name) {
            throw CatalogueError("The user engine files '" + engines[i - 1].file.string() +
                                 "' and '" + engines[i].file.string() + "' both hold '" +
                                 engines[i].record.script.Name + "'");
        }
    }
    return engines;
}

UserEngine AddUserEngine(const fs::path& folder, const std::string& text,
                         const std::string& origin) {
    // Parsing and the name check come first, so a text that fails them writes nothing.
    UserEngine engine = ParseUserEngine(text, origin);
    engine.file = UserEngineFile(folder, engine.record.script.Name);
    std::error_code ec;
    // A folder that cannot be made shows up as the write failure below.
    fs::create_directories(folder, ec);
    // A name that cannot clash with an engine's file: those never begin with ".".
    fs::path temp = folder / ("." + engine.file.filename().string() + ".new");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            fs::remove(temp, ec);
            throw CatalogueError("The user engine file '" + temp.string() + "' cannot be written");
        }
    }
    // std::filesystem::rename replaces an existing file of that name, so a new version of an
    // engine takes the place of the old one.
    fs::rename(temp, engine.file, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw CatalogueError("The user engine file '" + engine.file.string() +
                             "' cannot be written: " + ec.message());
    }
    return engine;
}

bool RemoveUserEngine(const fs::path& folder, const std::string& name) {
    const fs::path file = UserEngineFile(folder, name);
    std::error_code ec;
    // The name is checked first, which keeps the removal inside `folder`; a missing file, or a
    // directory of that name, gives false.
    if (!fs::is_regular_file(file, ec)) return false;
    if (!fs::remove(file, ec) || ec) {
        throw CatalogueError("The user engine file '" + file.string() +
                             "' cannot be removed: " + ec.message());
    }
    return true;
}

}  // namespace ks
