/*
 * Reads engine records from table SE3 of an SQLite catalogue and writes whole new catalogue files.
 * Catalogue opens the file read-only, checks that SE3 exists and makes the first record by Name
 * current. Lookups by name try the user engines before the table. Table fields are read through
 * ReadFields, which matches each field name to a column name and converts the value with
 * ColumnReader. WriteCatalogue checks the records and builds SE3 in a temporary file inside one
 * transaction, with the column order taken from the field visitors. It then renames the temporary
 * file over the target, so readers match columns by name while the writer binds them by position.
 */
#include "catalogue.h"

#include <sqlite3.h>

#include <limits>
#include <set>

#include "platform/value_text.h"
#include "scripts/page_signs_table.h"

namespace ks {
namespace {

// Prefix used by error messages that name the catalogue file.
std::string FileContext(const std::filesystem::path& file) {
    return "Engine catalogue '" + file.string() + "'";
}

// Every column of SE3 in table order, with its kind.
std::vector<std::pair<std::string, FieldKind>> TableColumns() {
    // The list is built by visiting a default record, so the table's column order is the visitors'
    // order. WriteCatalogue's CREATE and INSERT statements depend on that order matching its bind
    // order.
    std::vector<std::pair<std::string, FieldKind>> columns;
    EngineRecord layout;
    // Only the name and the kind are used; the field reference is ignored.
    auto add = [&](const std::string& name, FieldKind kind, auto&) {
        columns.emplace_back(name, kind);
    };
    ForEachScriptField(layout.script, add);
    ForEachOtherRecordField(layout, add);
    return columns;
}

// Reads one column of the current statement row into a field of the given kind.
struct ColumnReader {
    const SqliteStatement& row;
    int column;
    void operator()(std::string& field) const { field = row.ColumnText(column); }
    void operator()(bool& field) const {
        // Text is read through IsTrueText; any other stored type counts as true when its integer
        // value is nonzero.
        if (row.ColumnType(column) == SQLITE_TEXT) {
            field = IsTrueText(row.ColumnText(column));
        } else {
            field = row.ColumnInteger(column) != 0;
        }
    }
    void operator()(int32_t& field) const {
        // NULL reads as 0. An integer outside 32 bits, such as 3000000000 (above 2147483647),
        // throws. Text, real or blob values go through their text form, and empty text reads as 0.
        switch (row.ColumnType(column)) {
            case SQLITE_NULL:
                field = 0;
                break;
            case SQLITE_INTEGER: {
                int64_t value = row.ColumnInteger(column);
                if (value < std::numeric_limits<int32_t>::min() ||
                    value > std::numeric_limits<int32_t>::max()) {
                    throw ConversionError("'" + std::to_string(value) +
                                          "' is not a valid integer value");
                }
                field = static_cast<int32_t>(value);
                break;
            }
            default: {
                std::string text = row.ColumnText(column);
                field = text.empty() ? 0 : TextToInteger(text);
            }
        }
    }
};

}  // namespace

// Splits at CR LF, at a lone CR or at a lone LF. For example, "a\r\nb\rc\n" gives "a", "b", "c",
// and "a\n\nb" gives "a", "", "b". A final line break adds no empty line, and an empty memo gives
// no lines.
std::vector<std::string> MemoLines(const std::string& memo) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < memo.size()) {
        size_t end = memo.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(memo.substr(start));
            break;
        }
        lines.push_back(memo.substr(start, end - start));
        start =
            end + ((memo[end] == '\r' && end + 1 < memo.size() && memo[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

Catalogue::Catalogue(const std::filesystem::path& file) : m_file(file) {
    std::error_code ec;
    // The error_code overload means a missing path, or a folder, leads to the "is missing" error
    // instead of a filesystem exception.
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw CatalogueError(FileContext(file) + " is missing");
    }
    try {
        m_db = std::make_unique<SqliteDb>(file, SqliteDb::Mode::ReadOnly, FileContext(file));
        SqliteStatement table(
            *m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'SE3'");
        table.Step();
        if (table.ColumnInteger(0) == 0)
            throw CatalogueError(FileContext(file) + " has no table SE3");
        // This orders by Name in the default byte-wise collation, unlike EngineNames. An empty
        // table leaves m_currentRow at 0.
        SqliteStatement first(*m_db, "SELECT rowid FROM SE3 ORDER BY Name LIMIT 1");
        if (first.Step()) m_currentRow = first.ColumnInteger(0);
    } catch (const CatalogueError&) {
        throw;
    } catch (const SqliteError& e) {
        throw CatalogueError(e.what());
    }
}

Catalogue::~Catalogue() = default;

std::vector<std::string> Catalogue::Countries() const {
    SqliteStatement query(*m_db, "SELECT DISTINCT Country FROM SE3 ORDER BY Country");
    std::set<std::string> countries;
    while (query.Step()) countries.insert(query.ColumnText(0));
    for (const UserEngine& user : m_userEngines) countries.insert(user.record.Country);
    return {countries.begin(), countries.end()};
}

std::vector<std::string> Catalogue::EngineNames(const std::string& country) const {
    // The country is bound, never spliced into the statement: a country text holding a
    // quote must select that country, not change the query.
    const bool all = country == kAllCountries;
    std::vector<std::string> names;
    // User engines come first, in the order they are stored, and only when their settings are
    // filled.
    for (const UserEngine& user : m_userEngines) {
        if ((all || user.record.Country == country) &&
            HasItsSettings(user.record.script, user.requestHeaders))
            names.push_back(user.record.script.Name);
    }
    SqliteStatement query(
        *m_db,
        all ? "SELECT rowid, Name FROM SE3 ORDER BY Name COLLATE NOCASE, Name"
            : "SELECT rowid, Name FROM SE3 WHERE Country = ?1 ORDER BY Name COLLATE NOCASE, Name");
    if (!all) query.Bind(1, country);
    while (query.Step()) {
        std::string name = query.ColumnText(1);
        // Listed drops names that a user engine takes over and, once a lookup is set, engines that
        // lack their settings.
        if (Listed(query.ColumnInteger(0), name)) names.push_back(std::move(name));
    }
    return names;
}

bool Catalogue::Locate(const std::string& name) {
    // A user engine wins over a table row of the same name. A table hit clears m_currentUser so
    // that CurrentRecord reads the row.
    if (const UserEngine* user = FindUserEngine(name)) {
        m_currentUser = user;
        return true;
    }
    // Name = ?1 compares exactly, case included; LIMIT 1 takes one row even if several share the
    // name.
    SqliteStatement query(*m_db, "SELECT rowid FROM SE3 WHERE Name = ?1 LIMIT 1");
    query.Bind(1, name);
    if (!query.Step()) return false;
    m_currentRow = query.ColumnInteger(0);
    m_currentUser = nullptr;
    return true;
}

void Catalogue::LoadEngineScript(const std::string& name, EngineScript& script,
                                 std::vector<std::string>& incPlanBLines,
                                 std::vector<std::string>& startKeyPlanBLines) {
    // The result is ignored on purpose: a miss loads whatever record is current.
    Locate(name);
    if (m_currentUser) {
        script = m_currentUser->record.script;
        incPlanBLines = MemoLines(m_currentUser->record.IncPlanB);
        startKeyPlanBLines = MemoLines(m_currentUser->record.StartKeyPlanB);
        return;
    }
    // Zero means no table row was ever current, which happens only with an empty table, so there
    // is nothing to fall back on.
    if (m_currentRow == 0) {
        throw CatalogueError(FileContext(m_file) + " holds no engine named '" + name + "'");
    }
    // A run reads its script fields in load order and then the two memos, nothing more,
    // so a table missing only Country or Notes still runs.
    EngineRecord record;
    ReadFields(m_currentRow, [&](const auto& read) {
        ForEachScriptField(record.script, read);
        read(std::string("IncPlanB"), FieldKind::Memo, record.IncPlanB);
        read(std::string("StartKeyPlanB"), FieldKind::Memo, record.StartKeyPlanB);
    });
    script = std::move(record.script);
    incPlanBLines = MemoLines(record.IncPlanB);
    startKeyPlanBLines = MemoLines(record.StartKeyPlanB);
}

// Each field is found by a linear scan of the SELECT * columns, so the file's column order does
// not matter. A rowid that selects no row leaves every field at its default. A missing column
// throws CatalogueError, not RecordFieldError, so Listed does not catch it.
template <typename ReadAll>
void Catalogue::ReadFields(int64_t rowid, ReadAll&& readAll) const {
    SqliteStatement row(*m_db, "SELECT * FROM SE3 WHERE rowid = ?1");
    row.Bind(1, rowid);
    if (!row.Step()) return;
    auto read = [&](const std::string& field, FieldKind, auto& value) {
        for (int c = 0; c < row.ColumnCount(); ++c) {
            if (row.ColumnName(c) != field) continue;
            try {
                ColumnReader{row, c}(value);
            } catch (const ConversionError& e) {
                throw RecordFieldError(field + " " + e.what());
            }
            return;
        }
        throw CatalogueError("Field '" + field + "' not found");
    };
    readAll(read);
}

EngineRecord Catalogue::ReadRecord(int64_t rowid) const {
    EngineRecord record;
    ReadFields(rowid, [&](const auto& read) {
        ForEachScriptField(record.script, read);
        ForEachOtherRecordField(record, read);
    });
    return record;
}

bool Catalogue::Listed(int64_t rowid, const std::string& name) const {
    // The user engine of that name is listed in the row's place instead.
    if (FindUserEngine(name)) return false;
    if (!m_settingLookup) return true;
    EngineScript script;
    try {
        ReadFields(rowid, [&](const auto& read) { ForEachScriptField(script, read); });
    } catch (const RecordFieldError&) {
        // Listed all the same: the run reports the bad field as that engine's script fault.
        return true;
    }
    // The header lines come from the side table by engine name, not from the record.
    return HasItsSettings(script, LoadRequestHeaders(name));
}

EngineRecord Catalogue::CurrentRecord() const {
    // With no user engine and m_currentRow at 0, ReadRecord finds no row and returns a default
    // record.
    return m_currentUser ? m_currentUser->record : ReadRecord(m_currentRow);
}

void CheckEngineRecords(const std::vector<EngineRecord>& records) {
    // Names are compared byte for byte, so "Web" and "web" are distinct. Each record is checked
    // for an empty name before duplicates.
    std::set<std::string> names;
    for (const EngineRecord& record : records) {
        if (record.script.Name.empty()) throw CatalogueError("An engine record has an empty Name");
        if (!names.insert(record.script.Name).second) {
            throw CatalogueError("Two engine records are named '" + record.script.Name + "'");
        }
    }
}

void WriteCatalogue(const std::filesystem::path& file, const std::vector<EngineRecord>& records,
                    const PageSignsByEngine& signs, const RequestHeadersByEngine& requestHeaders) {
    CheckEngineRecords(records);
    std::set<std::string> names;
    for (const EngineRecord& record : records) names.insert(record.script.Name);
    // Every key of the signs and of the headers must name a record; the first one that does not
    // throws.
    for (const auto& [name, engineSigns] : signs)
        if (!names.count(name)) throw CatalogueError("Page signs for no engine: '" + name + "'");
    for (const auto& [name, lines] : requestHeaders)
        if (!names.count(name))
            throw CatalogueError("Request headers for no engine: '" + name + "'");
    // The temporary file sits beside the target, e.g. "SE3.DAT.tmp", so the final rename stays
    // within one folder. Any old temporary file is removed first, so the database is created from
    // nothing.
    std::filesystem::path temp = file;
    temp += ".tmp";
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    // Errors here are ignored; a folder that cannot be made shows up as a failure to create the
    // temporary file.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    try {
        SqliteDb db(temp, SqliteDb::Mode::Create, FileContext(temp));
        const auto columns = TableColumns();
        std::string create = "CREATE TABLE SE3 (";
        std::string insert = "INSERT INTO SE3 VALUES (";
        // With fields A (Text) and B (Integer), this builds "CREATE TABLE SE3 (A TEXT NOT NULL
        // DEFAULT '', B INTEGER NOT NULL DEFAULT 0)" and "INSERT INTO SE3 VALUES (?1, ?2)".
        for (size_t i = 0; i < columns.size(); ++i) {
            const auto& [name, kind] = columns[i];
            create += (i ? ", " : "") + name +
                      (kind == FieldKind::Text || kind == FieldKind::Memo
                           ? " TEXT NOT NULL DEFAULT ''"
                           : " INTEGER NOT NULL DEFAULT 0");
            insert += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        create += ")";
        insert += ")";
        SqliteTransaction transaction(db);
        db.Execute(create);
        db.Execute("CREATE INDEX SEName ON SE3(Name)");
        for (const EngineRecord& record : records) {
            SqliteStatement statement(db, insert);
            int index = 0;
            // Parameters are numbered in visit order, the same order as TableColumns, so parameter
            // i fills column i. Booleans and integers are widened to 64 bits.
            auto bind = [&](const std::string&, FieldKind, const auto& value) {
                ++index;
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                    statement.Bind(index, value);
                } else {
                    statement.Bind(index, static_cast<int64_t>(value));
                }
            };
            ForEachScriptField(record.script, bind);
            ForEachOtherRecordField(record, bind);
            statement.Step();
        }
        // The side table is written in the same transaction, so the records and their signs are
        // committed together.
        WritePageSignsTable(db, signs, requestHeaders);
        transaction.Commit();
    } catch (const SqliteError& e) {
        std::filesystem::remove(temp, ec);
        throw CatalogueError(e.what());
    } catch (...) {
        std::filesystem::remove(temp, ec);
        throw;
    }
    // The rename replaces an existing target file with the complete new one.
    std::filesystem::rename(temp, file, ec);
    if (ec) throw CatalogueError(FileContext(file) + " cannot be written: " + ec.message());
}

}  // namespace ks
