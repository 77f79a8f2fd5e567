#include <gtest/gtest.h>

#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::RunProcess;
using test::TempDir;

const std::string kShipped = std::string(KS_BINARY_DIR) + "/catalogue/SE3.DAT";

TEST(Cli, ListsShippedEnginesAndCountries) {
    auto engines = RunProcess(KS_CLI, {"engines", "--catalogue", kShipped});
    EXPECT_EQ(engines.exitCode, 0) << engines.err;
    EXPECT_NE(engines.out.find("Bing\n"), std::string::npos);
    EXPECT_NE(engines.out.find("Mojeek\n"), std::string::npos);
    auto uk = RunProcess(KS_CLI, {"engines", "--country", "United Kingdom", "--catalogue", kShipped});
    EXPECT_EQ(uk.out, "Mojeek\n");
    auto countries = RunProcess(KS_CLI, {"countries", "--catalogue", kShipped});
    EXPECT_NE(countries.out.find("United Kingdom\n"), std::string::npos);
}

TEST(Cli, FirstStartCreatesSettingsAndInstallsTheCatalogue) {
    TempDir home;
    auto result = RunProcess(KS_CLI, {"engines"},
                             {{"HOME", home.Path().string()},
                              {"XDG_CONFIG_HOME", (home / "config").string()},
                              {"XDG_DATA_HOME", (home / "data").string()}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Bing\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home / "config/Quorvane/KestrelScout.ini"));
    EXPECT_TRUE(std::filesystem::exists(home / "data/Quorvane/KestrelScout/Data/SE3.DAT"));
}

TEST(Cli, BadCatalogueOrUsageGivesOneClearLine) {
    TempDir dir;
    test::WriteFile(dir / "broken.DAT", "not a database at all, only text here");
    struct Case { std::vector<std::string> args; int exitCode; std::string message; };
    const Case cases[] = {
        {{"engines", "--catalogue", (dir / "absent.DAT").string()}, 1, "absent.DAT' is missing"},
        {{"engines", "--catalogue", (dir / "broken.DAT").string()}, 1, "broken.DAT'"},
        {{"engines", "--settings", (dir / "none.ini").string()}, 1, "none.ini' does not exist"},
        {{"fly"}, 2, "unknown command 'fly'"},
        {{"engines", "--colour", "red"}, 2, "unknown option --colour"},
        {{}, 2, "name one command"},
    };
    for (const Case& c : cases) {
        auto result = RunProcess(KS_CLI, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        if (c.exitCode == 1) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
    EXPECT_EQ(RunProcess(KS_CLI, {"--version"}).exitCode, 0);
    EXPECT_NE(RunProcess(KS_CLI, {"--help"}).out.find("Usage:"), std::string::npos);
}

}  // namespace
}  // namespace ks
