/*
 * Runs the command line's update as a child process against a local FTP server that serves three
 * catalogue archives, with the settings file and data folder kept in a scratch folder. The four
 * cases share one settings file and one data folder and run in order: the first installs the
 * scripts, and the second then finds them current. The third is refused at login with exit code 1.
 * The fourth fails on the port value with exit code 1 before any connecting line appears. Each
 * case also checks that the log goes to stdout, that the password is never printed and that the
 * installed catalogue lists Heron and Osprey.
 */
#include <gtest/gtest.h>

#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "scratch_settings.h"
#include "scripts/catalogue.h"
#include "support/ftp_server.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Each line gets its own trailing newline: {"a", "b"} gives "a\nb\n", and an empty list gives "".
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// `update` against a local FTP server that publishes the update tests' catalogue, with the
// user's kind of settings file pointing the data folder into a scratch folder.
TEST(CliUpdate, LogOnStdoutProgressOnStderrAndExitCodes) {
    TempDir dir;
    fs::create_directories(dir / "server");
    for (const char* archive : {"SE3DAT.ZIP", "SE3IDX.ZIP", "SE3BLB.ZIP"})
        fs::copy_file(fs::path(KS_UPDATE_CATALOGUE_DIR) / archive, dir / "server" / archive);
    test::FtpServer server(dir / "server");
    SettingsStore settings = test::ScratchSettings(dir.Path());
    settings.Write(kNetworkKey, "FTPHost", "127.0.0.1");
    settings.Write(kNetworkKey, "FTPPort", std::to_string(server.Port()));
    settings.Write(kNetworkKey, "FTPKSUserName", test::FtpServer::kUser);
    settings.Write(kNetworkKey, "FTPHostPath", "/");

    struct Case {
        const char* name;
        std::string password;
        std::string port;
        int exitCode;
        std::string out;
        // Matched as a substring, so the cases with "" expect nothing in particular of stderr.
        std::string err;  // part of stderr
    };
    // The order of the cases matters: "current" only holds after "new scripts" has installed the
    // catalogue.
    const Case cases[] = {
        {"new scripts", test::FtpServer::kPassword, std::to_string(server.Port()), 0,
         Lines({"Wait...", "Connecting to Quorvane ftp site", "Connected",
                "Retrieving file information", "Getting SE3 Table", "Getting SE3 Index",
                "Getting SE3 Memos", "Decompressing new data", "Disconnecting", "Done"}),
         "100%\n"},
        {"current", test::FtpServer::kPassword, std::to_string(server.Port()), 0,
         Lines({"Wait...", "Connecting to Quorvane ftp site", "Connected",
                "Retrieving file information", "Scripts current", "Disconnecting", "Done"}),
         ""},
        {"wrong password", "guess", std::to_string(server.Port()), 1,
         Lines({"Wait...", "Connecting to Quorvane ftp site",
                "Connect FAILED Authentication failed.", "Done"}),
         ""},
        {"port no number", test::FtpServer::kPassword, "ftp", 1, Lines({"Wait..."}),
         "kestrel-scout-cli: 'ftp' is not a valid integer value for FTPPort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rereading the file makes this store's writes build on the settings as the previous child
        // process left them.
        settings.Reload();  // the last run stored FTPLastSE3
        settings.Write(kNetworkKey, "FTPKSPassword", c.password);
        settings.Write(kNetworkKey, "FTPPort", c.port);
        auto result =
            test::RunProcess(KS_CLI, {"update", "--settings", (dir / "settings.ini").string()});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        // The password never reaches the output.
        EXPECT_EQ((result.out + result.err).find(test::FtpServer::kPassword), std::string::npos);
        // This holds in every case, including the failures, because the first case installed these
        // two engines.
        EXPECT_EQ(Catalogue(dir / "data/SE3.DAT").EngineNames(kAllCountries),
                  (std::vector<std::string>{"Heron", "Osprey"}));
    }
}

}  // namespace
}  // namespace ks
