// The command line when engines turn a run away or fail: a line per engine problem, the
// engines' statuses in JSON, exit code 3, the verdict of cut and the check command.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <atomic>

#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "platform/text_escapes.h"
#include "scripts/catalogue.h"
#include "support/http_server.h"
#include "support/local_engine.h"
#include "support/process.h"
#include "support/raw_reply_server.h"
#include "support/temp_dir.h"
#include "support/trouble_pages.h"

namespace ks {
namespace {

using test::RunProcess;

// Each test gets a fresh fixture: a scratch folder holding a settings file and a catalogue of six
// engines. Five engines are served with fixed replies by one local HTTP server; the sixth points
// at a raw-reply server.
class CliTrouble : public ::testing::Test {
protected:
    CliTrouble() {
        SettingsStore settings =
            SettingsStore::OpenOrCreate(dir / "settings.ini", ShippedSettingsFile());
        // The data folder is where a search's suspensions are kept; the check test looks for
        // BLOCKED.INI there.
        settings.Write("File Locations", "DataFolder", (dir / "data").string() + "/");
        settings.Write("Network", "HTTPRetryTimes", "0");
        // Going by the expectations below, ResultPage(page, count, ranks) builds a page of count
        // items whose listed ranks link the searched site. Local therefore has 10 items, and rank
        // 3 is its only hit.
        Serve("Local", 200, test::ResultPage(1, 10, {3}));
        // Limited answers 429 with no body and Captcha answers 200 with a captcha page; the tests
        // expect both to be reported as blocked. Broken's 500 is reported as failed.
        Serve("Limited", 429, "");
        Serve("Captcha", 200, test::CaptchaPage());
        Serve("Broken", 500, "down for maintenance");
        Serve("Letters", 200, LettersPage());
        std::vector<EngineRecord> records;
        for (const char* name : {"Local", "Limited", "Captcha", "Broken", "Letters"})
            records.push_back({test::LocalEngine(server, name), "Test", "", "", ""});
        // A status line that would take over the terminal it is printed on.
        EngineScript hostile = test::LocalEngine(server, "Hostile");
        // Only the first request string is replaced, so this engine asks the raw-reply server,
        // whose status line carries control bytes, and not the shared server.
        hostile.AString[0] = hostileServer.Url("/Hostile?q=");
        records.push_back({hostile, "Test", "", "", ""});
        // Cli hands this file to every command through --catalogue.
        WriteCatalogue(dir / "SE3.DAT", records);
    }

    // Results whose text is not ASCII: UTF-8 letters and a Latin-1 page's bytes.
    static std::string LettersPage() {
        std::string page = test::ResultPage(1, 3, {2});
        // Each replace swaps exactly the 8 characters of "Result 1" or "Result 3". Result 2 stays
        // ASCII and stays the hit, which is why a 7-bit search still finds rank 2.
        page.replace(page.find("Result 1"), 8, "R\u00e9sum\u00e9 \u2014 \u00fcber \u4e2d");
        page.replace(page.find("Result 3"), 8, "caf\xE9 \x9B");
        return page;
    }

    void Serve(const std::string& name, int status, const std::string& body) {
        // The lambda copies status and body, so they outlive this call. Every request to any
        // served engine bumps the one shared counter.
        server.Server().Get(
            "/" + name, [this, status, body](const httplib::Request&, httplib::Response& response) {
                ++requests;
                response.status = status;
                // With an empty body no content is set, so Limited's 429 carries no body.
                if (!body.empty()) response.set_content(body, "text/html");
            });
    }

    // The command goes first, then the settings and catalogue paths, then the caller's arguments.
    // For example, Cli("check", {"--engine", "Local"}) runs KS_CLI check --settings
    // <dir>/settings.ini --catalogue <dir>/SE3.DAT --engine Local.
    test::ProcessResult Cli(const std::string& command, std::vector<std::string> args) {
        args.insert(args.begin(), {command, "--settings", (dir / "settings.ini").string(),
                                   "--catalogue", (dir / "SE3.DAT").string()});
        return RunProcess(KS_CLI, args);
    }

    test::ProcessResult Search(const std::vector<std::string>& engines,
                               const std::string& format = "tsv") {
        // Every search uses the term fox, the site fox.test and depth 10. One --engine is added
        // per name, in the order given.
        std::vector<std::string> args = {"--term",  "fox", "--site",   "fox.test",
                                         "--depth", "10",  "--format", format};
        for (const std::string& e : engines) args.insert(args.end(), {"--engine", e});
        return Cli("search", args);
    }

    test::TempDir dir;
    test::HttpServer server;
    test::RawReplyServer hostileServer{
        "HTTP/1.1 500 Gone\x1b]0;owned\x07\x1b[2J \xFF\r\nContent-Length: 0\r\n\r\n"};
    // This is atomic because the handlers run on the server's threads while the test body reads
    // the count.
    std::atomic<int> requests{0};
};

TEST_F(CliTrouble, SearchReportsEachEngineProblemAndEndsWithExitCodeThree) {
    // Local finds its hit, but Limited's block still makes the exit code 3. The engines array
    // lists Limited before Local even though Local was named first, and the ok engine reports page
    // 0 and an empty reason.
    auto first = Search({"Local", "Limited"}, "json");
    EXPECT_EQ(first.exitCode, 3) << first.err;
    EXPECT_EQ(first.err, "Limited: page 1 blocked (HTTP 429): skipped for 60 minutes\n");
    EXPECT_NE(first.out.find("{\"rank\": 3, \"page\": 1, \"engine\": \"Local\""), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("\"engines\": [\n"
                             "  {\"engine\": \"Limited\", \"status\": \"blocked\", \"page\": 1, "
                             "\"reason\": \"blocked (HTTP 429): skipped for 60 minutes\"},\n"
                             "  {\"engine\": \"Local\", \"status\": \"ok\", \"page\": 0, "
                             "\"reason\": \"\"}\n]}\n"),
              std::string::npos)
        << first.out;

    // The next run skips the engine with a clear line and asks it nothing.
    const int asked = requests;
    // This is a separate process, so the block recorded by the first run must have been kept in
    // the data folder to be seen here.
    auto second = Search({"Limited", "Local"}, "json");
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(second.err.rfind("Limited: skipped: it blocked a run; left alone until ", 0), 0u)
        << second.err;
    EXPECT_NE(second.out.find("{\"engine\": \"Limited\", \"status\": \"suspended\", \"page\": 0"),
              std::string::npos)
        << second.out;
    // The one new request is Local's; Limited is not contacted at all.
    EXPECT_EQ(requests, asked + 1);

    // With Local alone the exit code is 0 and stderr is empty, so a suspension on record elsewhere
    // does not by itself make a run fail.
    auto clean = Search({"Local"});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(clean.err, "");

    // Every engine failing is no success either.
    auto failed = Search({"Broken", "Captcha"});
    // A 500 is reported as failed and quotes the status line without a skip period, while the
    // captcha page is blocked for 60 minutes.
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.err,
              "Broken: page 1 failed: HTTP/1.1 500 Internal Server Error\n"
              "Captcha: page 1 blocked (captcha page): skipped for 60 minutes\n");
}

TEST_F(CliTrouble, CheckShowsTheFirstPagesVerdictAndItems) {
    // check asks only for the first page. The term "red fox" goes into the request as red+fox, and
    // without --term the request uses weather.
    auto ok = Cli("check", {"--engine", "Local", "--term", "red fox"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    // rfind with position 0 tests for a prefix: only the header and the first three of the ten
    // items are spelled out.
    EXPECT_EQ(ok.out.rfind("engine: Local\nrequest: " + server.Url("/Local?q=red+fox") +
                               "\nverdict: ok\nitems: 10\n1\tResult 1\n2\tResult 2\n3\tResult 3\n",
                           0),
              0u)
        << ok.out;
    auto blocked = Cli("check", {"--engine", "Captcha"});
    // A blocked verdict makes check end with 3, as a search with an engine problem does.
    EXPECT_EQ(blocked.exitCode, 3) << blocked.err;
    EXPECT_NE(blocked.out.find("request: " + server.Url("/Captcha?q=weather") +
                               "\nverdict: blocked (captcha page)\nitems: 0\n"),
              std::string::npos)
        << blocked.out;
    auto limited = Cli("check", {"--engine", "Limited"});
    EXPECT_EQ(limited.exitCode, 3);
    EXPECT_NE(limited.out.find("verdict: blocked (HTTP 429)\nitems: 0\n"), std::string::npos);
    // A check suspends nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "BLOCKED.INI"));
    auto unknown = Cli("check", {"--engine", "Nobody"});
    // An unknown engine is a usage error, code 2, and the message suggests the nearest names.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("no engine 'Nobody'; nearest: "), std::string::npos) << unknown.err;
    // Names in any letter case.
    EXPECT_EQ(Cli("check", {"--engine", "LOCAL"}).exitCode, 0);
}

// The check judges the page 7-bit as a run does, and shows its items as they were sent.
TEST_F(CliTrouble, CheckShowsTextOutsideAsciiReadably) {
    auto check = Cli("check", {"--engine", "Letters", "--term", "fox"});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "engine: Letters\nrequest: " + server.Url("/Letters?q=fox") +
                             "\nverdict: ok\nitems: 3\n"
                             "1\tR\u00e9sum\u00e9 \u2014 \u00fcber \u4e2d\n2\tResult 2\n"
                             "3\tcaf\u00e9 \\u009b\n");
    EXPECT_EQ(ValidUtf8(check.out), check.out);
    // The bytes of UTF-8 letters are all 0x80 or more, so they pass this test; ESC or any other
    // byte below 0x20 except newline and tab would fail it.
    for (const char c : check.out)
        EXPECT_TRUE(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << check.out;
    // The search still reads the page 7-bit and finds the same hit.
    auto search = Search({"Letters"});
    EXPECT_EQ(search.exitCode, 0) << search.err;
    // The tsv columns are rank, page and engine: rank 2 on page 1 from Letters.
    EXPECT_NE(search.out.find("2\t1\tLetters"), std::string::npos) << search.out;
}

TEST_F(CliTrouble, CutGivesTheVerdictAndItsReason) {
    test::WriteFile(dir / "captcha.html", test::CaptchaPage());
    test::WriteFile(dir / "results.html", test::ResultPage(1, 2, {2}));
    // cut reads a saved page rather than fetching one. A captcha verdict still exits 0 here,
    // unlike check's 3, and the JSON ends with verdict and reason keys.
    auto json = Cli("cut", {"--engine", "Local", "--page", (dir / "captcha.html").string(),
                            "--format", "json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("],\n\"verdict\": \"blocked\", \"reason\": \"captcha page\"}\n"),
              std::string::npos)
        << json.out;
    auto plain = Cli("cut", {"--engine", "Local", "--page", (dir / "results.html").string()});
    EXPECT_EQ(plain.out, "1\tResult 1\n2\tResult 2\n");
    // In plain format the items go to stdout and the verdict goes to stderr.
    EXPECT_EQ(plain.err, "verdict: ok\n");
    auto hits = Cli("cut", {"--engine", "Local", "--page", (dir / "results.html").string(),
                            "--site", "fox.test", "--format", "json"});
    EXPECT_EQ(hits.out,
              "{\"items\": [\n  {\"rank\": 2, \"page\": 1, \"text\": \"Result 2\"}\n],\n"
              "\"verdict\": \"ok\", \"reason\": \"\"}\n");
    auto bad = Cli(
        "cut", {"--engine", "Local", "--page", (dir / "results.html").string(), "--format", "xml"});
    // An unknown format is a usage error, code 2.
    EXPECT_EQ(bad.exitCode, 2);
}

// The search reads pages 7-bit; what cut shows is the page's own text, readable.
TEST_F(CliTrouble, CutShowsTextOutsideAsciiReadably) {
    std::string page = test::ResultPage(1, 3, {2});
    page.replace(page.find("Result 1"), 8, "R\u00e9sum\u00e9 \u2014 \u00fcber");  // UTF-8
    page.replace(page.find("Result 3"), 8, "caf\xE9 \x9B");                       // Latin-1
    test::WriteFile(dir / "letters.html", page);
    auto plain = Cli("cut", {"--engine", "Local", "--page", (dir / "letters.html").string()});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out,
              "1\tR\u00e9sum\u00e9 \u2014 \u00fcber\n2\tResult 2\n3\tcaf\u00e9 \\u009b\n");
    auto hits = Cli("cut", {"--engine", "Local", "--page", (dir / "letters.html").string(),
                            "--site", "fox.test"});
    // With --site the plain output gains the page column: rank, page and text.
    EXPECT_EQ(hits.out, "2\t1\tResult 2\n");
}

TEST_F(CliTrouble, TextFromServersReachesTheTerminalEscaped) {
    auto search = Search({"Hostile"});
    EXPECT_EQ(search.exitCode, 3);
    // The raw-reply server answers 500 with control bytes and 0xFF in its status line.
    auto check = Cli("check", {"--engine", "Hostile"});
    for (const auto& [what, text] :
         {std::pair{"search", search.err}, {"check", check.out + check.err}}) {
        // None of ESC, BEL or 0xFF may reach stderr or stdout raw; each must appear as a \x escape
        // with lowercase hex, as 0xFF becomes \xff.
        EXPECT_EQ(text.find_first_of("\x1b\x07\xFF"), std::string::npos) << what << ": " << text;
        EXPECT_NE(text.find("Gone\\x1b]0;owned\\x07\\x1b[2J \\xff"), std::string::npos)
            << what << ": " << text;
    }
    // JSON carries the server's bytes as valid UTF-8.
    auto json = Search({"Hostile", "Local"}, "json");
    EXPECT_EQ(ValidUtf8(json.out), json.out);
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.out;
    EXPECT_NE(
        json.out.find("\"reason\": \"HTTP/1.1 500 Gone\\u001b]0;owned\\u0007\\u001b[2J \uFFFD\""),
        std::string::npos)
        << json.out;
}

}  // namespace
}  // namespace ks
