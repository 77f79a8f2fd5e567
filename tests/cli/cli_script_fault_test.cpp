// A catalogue record holding a number its field cannot take (a Delay of 2^31, a random
// letter count of 2^40): that engine's script fault, named, and the run goes on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "scripts/catalogue.h"
#include "support/http_server.h"
#include "support/local_engine.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

// Sets a field of one record past what 32 bits hold, as a hand-made or hostile catalogue
// can; the catalogue's own writer never stores such a value.
void SetHugeNumber(const std::filesystem::path& file, const std::string& engine,
                   const std::string& field, sqlite3_int64 value) {
    // Opens the catalogue as an SQLite database and updates one column of the named record. The
    // column name is pasted into the SQL, since a column cannot be a bound parameter; the value
    // and engine name are bound. Exactly one changed row is required, so a misspelt engine name
    // fails the test instead of silently changing nothing.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "UPDATE SE3 SET " + field + " = ?1 WHERE Name = ?2";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
    sqlite3_bind_int64(statement, 1, value);
    sqlite3_bind_text(statement, 2, engine.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// Three engines share one server that always serves a page with the target at rank 3. Two have a
// number past 32 bits in their records; each must fail on page 1 as its own script fault, named in
// one line of stderr, while the third still reports its hit. The run exits 3.
TEST(CliScriptFault, ANumberOutOfRangeInARecordIsThatEnginesScriptFault) {
    test::TempDir dir;
    test::HttpServer server;
    server.Server().Get("/(.*)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(test::ResultPage(1, 10, {3}), "text/html");
    });
    SettingsStore settings =
        SettingsStore::OpenOrCreate(dir / "settings.ini", ShippedSettingsFile());
    settings.Write("File Locations", "DataFolder", (dir / "data").string() + "/");
    // Zero retries, so each faulty engine fails on its first attempt.
    settings.Write("Network", "HTTPRetryTimes", "0");
    std::vector<EngineRecord> records;
    for (const char* name : {"Huge Delay", "Huge Letters", "Local"})
        records.push_back({test::LocalEngine(server, name), "Test", "", "", ""});
    // Makes the second record's OffsetField name the random letter count, so its OffsetValue, made
    // too large below, is the number its script reads.
    records[1].script.OffsetField = "RandAL";
    WriteCatalogue(dir / "SE3.DAT", records);
    // 2^31 is 2147483648, one past the largest 32-bit signed integer; 2^40 is 1099511627776. Both
    // values appear digit for digit in the expected messages.
    SetHugeNumber(dir / "SE3.DAT", "Huge Delay", "Delay", sqlite3_int64{1} << 31);
    SetHugeNumber(dir / "SE3.DAT", "Huge Letters", "OffsetValue", sqlite3_int64{1} << 40);

    const test::ProcessResult run = test::RunProcess(
        KS_CLI, {"search", "--settings", (dir / "settings.ini").string(), "--catalogue",
                 (dir / "SE3.DAT").string(), "--term", "fox", "--site", "fox.test", "--depth", "10",
                 "--format", "json", "--engine", "Huge Delay", "--engine", "Huge Letters",
                 "--engine", "Local"});

    EXPECT_EQ(run.exitCode, 3) << run.err;
    // Exact stderr: one line per faulty engine, in the order the engines were given, and nothing
    // for Local.
    EXPECT_EQ(run.err,
              "Huge Delay: page 1: Script fault in 'Huge Delay': Delay '2147483648' is not a "
              "valid integer value\n"
              "Huge Letters: page 1: Script fault in 'Huge Letters': OffsetValue "
              "'1099511627776' is not a valid integer value\n");
    for (const char* engine : {"Huge Delay", "Huge Letters"}) {
        // In JSON each faulty engine's status entry reads script-fault, while Local still has its
        // hit at rank 3.
        EXPECT_NE(run.out.find("{\"engine\": \"" + std::string(engine) +
                               "\", \"status\": \"script-fault\""),
                  std::string::npos)
            << run.out;
    }
    EXPECT_NE(run.out.find("{\"rank\": 3, \"page\": 1, \"engine\": \"Local\""), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace ks
