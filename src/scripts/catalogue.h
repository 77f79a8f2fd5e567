#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/sqlite_db.h"
#include "scripts/engine_script.h"
#include "scripts/page_signs.h"
#include "scripts/request_headers.h"
#include "scripts/setting_references.h"
#include "scripts/user_engines.h"

namespace ks {

// A catalogue that cannot be opened or read, or a record that does not load; the text names
// the file or the field.
class CatalogueError : public SqliteError {
public:
    using SqliteError::SqliteError;
};

// One field of one record holds what its kind cannot (a number beyond 32 bits): the fault
// is that engine's record, not the catalogue's. what() names the field and the value.
class RecordFieldError : public CatalogueError {
public:
    using CatalogueError::CatalogueError;
};

inline constexpr const char* kCatalogueFileName = "SE3.DAT";
// The country filter's first entry, which lists every engine.
inline constexpr const char* kAllCountries = "All";

// The engine catalogue: table SE3 in the SQLite file SE3.DAT, with index SEName on Name,
// and the user's own engines when UseUserEngines names their folder: those are listed
// first and take the place of catalogue engines of their names, for every lookup below.
// Like a table cursor it has a current record: the first record of the list after opening,
// then the last record a lookup by name found. The program never writes to it; a new
// catalogue replaces the file as a whole (WriteCatalogue).
class Catalogue {
public:
    // Opens read-only. Throws CatalogueError naming the file when it is missing, is not
    // an SQLite database or lacks the table SE3.
    explicit Catalogue(const std::filesystem::path& file);
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Reads the user engines of `folder` (LoadUserEngines) and puts them over the
    // catalogue's; the first becomes the current record. Throws CatalogueError.
    void UseUserEngines(const std::filesystem::path& folder);
    // From now on EngineNames leaves out the engines whose requests name a setting
    // (ScriptSettingReferences) that `lookup` reads as empty: they cannot work until the
    // user fills it in. Lookups by name still find them.
    void HideEnginesWithoutSettings(SettingLookup lookup);
    bool IsUserEngine(const std::string& name) const;

    // The distinct Country values, ordered.
    std::vector<std::string> Countries() const;
    // Names under `country` (every name for "All"): the user engines, then the catalogue's,
    // each ordered without regard to case.
    std::vector<std::string> EngineNames(const std::string& country) const;

    // Makes the record named `name` current; when none has that name the current record
    // stays and false is returned.
    bool Locate(const std::string& name);

    // Looks `name` up (a miss keeps the current record, whose fields are then loaded) and
    // reads the current record's script fields in load order, then its two memos as lines.
    // A field missing from the table throws "Field '<name>' not found"; a number that does
    // not fit its field throws RecordFieldError "<field> '<text>' is not a valid integer
    // value".
    void LoadEngineScript(const std::string& name, EngineScript& script,
                          std::vector<std::string>& incPlanBLines,
                          std::vector<std::string>& startKeyPlanBLines);

    // The current record as a whole (for the notes box and the engine link).
    EngineRecord CurrentRecord() const;

    // The engine's own page signs from the side table SE3Signs; none when the catalogue
    // predates that table.
    PageSigns LoadPageSigns(const std::string& name) const;
    // The engine's own request header lines from the side table; none when there are none.
    std::vector<std::string> LoadRequestHeaders(const std::string& name) const;

private:
    const UserEngine* FindUserEngine(const std::string& name) const;
    // The side table's (Kind, Sign) rows of the engine, in order; none when the catalogue
    // predates the table.
    std::vector<std::pair<std::string, std::string>> SideTableRows(const std::string& name) const;
    // False when a setting the engine's requests name reads as empty.
    bool HasItsSettings(const EngineScript& script,
                        const std::vector<std::string>& requestHeaders) const;
    // Whether the catalogue's record `rowid` is listed: not put aside by a user engine and
    // with its settings.
    bool Listed(int64_t rowid, const std::string& name) const;
    // Calls readAll(read) with read(name, kind, field) filling a field from the record's
    // column of that name, or throwing "Field '<name>' not found".
    template <typename ReadAll>
    void ReadFields(int64_t rowid, ReadAll&& readAll) const;
    EngineRecord ReadRecord(int64_t rowid) const;

    std::filesystem::path m_file;
    std::unique_ptr<SqliteDb> m_db;
    int64_t m_currentRow = 0;  // 0: the table holds no record
    std::vector<UserEngine> m_userEngines;
    const UserEngine* m_currentUser = nullptr;  // set: the current record is this one
    SettingLookup m_settingLookup;
};

// Page signs by engine name, for the side table.
using PageSignsByEngine = std::map<std::string, PageSigns>;

// The rules every catalogue's records keep, whether built here or downloaded: each has a
// Name, and no two the same. Throws CatalogueError naming the first record that breaks one.
void CheckEngineRecords(const std::vector<EngineRecord>& records);

// Writes `records` and the side table of their page signs and header lines as a new
// catalogue file, replacing `file` only once it is complete. Throws CatalogueError on
// duplicate or empty names, signs or headers for an engine that has no record, or when the
// file cannot be written.
void WriteCatalogue(const std::filesystem::path& file, const std::vector<EngineRecord>& records,
                    const PageSignsByEngine& signs = {},
                    const RequestHeadersByEngine& requestHeaders = {});

}  // namespace ks

namespace ks {

// The installer's part of a first start: when `dataFolder` has no SE3.DAT, copies the
// shipped SE3.DAT, SE3.IDX and SE3.BLB there (creating the folder). An existing catalogue
// is never touched. Throws CatalogueError naming the file that could not be copied.
void InstallCatalogueIfMissing(const std::filesystem::path& dataFolder,
                               const std::filesystem::path& shippedFolder);

}  // namespace ks
