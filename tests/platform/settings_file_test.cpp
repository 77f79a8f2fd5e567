// The settings file as the user keeps it: edited by hand, linked from elsewhere, with
// comments and line ends of its own. The store reads it leniently and writes back only
// what changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/errors.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Group and name match regardless of case and with surrounding blanks or tabs trimmed. A CR before
// the LF is not part of the value, and a missing name or a missing group reads as empty text
// rather than failing.
TEST(SettingsFile, ReadsAsUsersWriteIt) {
    struct Case {
        const char* what;
        std::string text;
        const char* key;
        const char* name;
        std::string value;
    };
    // A repeated heading adds to the earlier group and the last value given wins. Only the first =
    // splits name from value, so a later = or a ; or # after the value stays part of the value.
    const Case cases[] = {
        {"blanks around =", "[Network]\n HTTPHandleRedirects = TRUE \n", "Network",
         "HTTPHandleRedirects", "TRUE"},
        {"tabs and CR LF", "[Network]\r\n\tHTTPPort\t=\t8080\t\r\n", "Network", "HTTPPort", "8080"},
        {"names in any case", "[NETWORK]\nhttpport=81\n", "Network", "HTTPPort", "81"},
        {"heading with blanks", "[ Network ]\nHTTPPort=82\n", "network", "httpPort", "82"},
        {"repeated heading merges", "[Network]\nA=1\n[MsgShow]\n[Network]\nHTTPPort=83\n",
         "Network", "HTTPPort", "83"},
        {"later value counts", "[Network]\nHTTPPort=1\n[network]\nHTTPPORT=84\n", "Network",
         "HTTPPort", "84"},
        {"= in a value", "[Network]\nHTTPAccept=a=b;q=0.8 # not a comment\n", "Network",
         "HTTPAccept", "a=b;q=0.8 # not a comment"},
        {"missing value", "[Network]\n", "Network", "HTTPPort", ""},
        {"missing group", "[Network]\n", "File Locations", "Cfg", ""},
    };
    // A fresh TempDir for each case keeps one case's file from leaking into the next.
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "s.ini", c.text);
        EXPECT_EQ(SettingsStore(dir / "s.ini").Read(c.key, c.name), c.value) << c.what;
    }
}

// Write changes only the value on the line that holds it and keeps every other byte, CR LF
// included. The text left of = keeps its own blanks while the new value follows = directly, so
// "HTTPPort = 80" becomes "HTTPPort =8080". A name the group lacks goes after the last name line
// of the group's last block, before any trailing comment. A value named twice is set in both
// places.
TEST(SettingsFile, WriteBackChangesOnlyTheValuesLine) {
    struct Case {
        const char* what;
        std::string before;
        const char* key;
        const char* name;
        std::string value;
        std::string after;
    };
    const Case cases[] = {
        {"comments, unknown names and CR LF stay",
         "; mine\r\n[Network]\r\nHTTPPort = 80\r\nMyOwn=x\r\n# end\r\n", "Network", "httpport",
         "8080", "; mine\r\n[Network]\r\nHTTPPort =8080\r\nMyOwn=x\r\n# end\r\n"},
        {"new name at the end of the group's last block",
         "[Network]\nA=1\n\n[File Locations]\nCfg=/c/\n; note\n\n[network]\nB=2\n; tail\n",
         "Network", "C", "3",
         "[Network]\nA=1\n\n[File Locations]\nCfg=/c/\n; note\n\n[network]\nB=2\nC=3\n; tail\n"},
        {"a value set twice is set in both places", "[Network]\nA=1\n[Network]\nA=2\n", "Network",
         "a", "9", "[Network]\nA=9\n[Network]\nA=9\n"},
        {"no line end at the end", "[File Locations]\nCfg=/c/", "File Locations", "DataFolder",
         "/d/", "[File Locations]\nCfg=/c/\nDataFolder=/d/\n"},
        {"bytes of a value kept", "[Network]\n", "Network", "ProxyPassword", "p;#\\\"=\x01\xff",
         "[Network]\nProxyPassword=p;#\\\"=\x01\xff\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir / "s.ini";
        WriteFile(file, c.before);
        // Write reaches the file on its own, with no separate save step, so a second store opened
        // on the same path sees the change.
        SettingsStore(file).Write(c.key, c.name, c.value);
        EXPECT_EQ(ReadFile(file), c.after) << c.what;
        EXPECT_EQ(SettingsStore(file).Read(c.key, c.name), c.value) << c.what;
        // Loading and writing the same again changes nothing: no line end gained or lost.
        SettingsStore(file).Write(c.key, c.name, c.value);
        EXPECT_EQ(ReadFile(file), c.after) << c.what;
    }
}

// The settings path is a symlink to the real file. Write must replace the real file's content and
// leave the link in place. Links already sitting at the ".tmp" names beside both the link and the
// target must not be written through, so victim keeps its text.
TEST(SettingsFile, WritesThroughALinkAndNeverThroughAPlantedOne) {
    TempDir dir;
    const auto real = dir / "real" / "KestrelScout.ini";
    const auto link = dir / "KestrelScout.ini";
    const auto victim = dir / "victim";
    std::filesystem::create_directories(real.parent_path());
    WriteFile(real, "[Network]\nHTTPPort=80\n");
    WriteFile(victim, "not to be touched");
    std::filesystem::create_symlink(real, link);
    for (const char* planted : {"KestrelScout.ini.tmp", "real/KestrelScout.ini.tmp"})
        std::filesystem::create_symlink(victim, dir / planted);

    SettingsStore(link).Write("Network", "HTTPPort", "81");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "[Network]\nHTTPPort=81\n");
    // The real folder should now hold exactly two entries: the target and the planted ".tmp" link
    // beside it.
    EXPECT_EQ(ReadFile(victim), "not to be touched");
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()),
                            std::filesystem::directory_iterator()),
              2);
}

// Opening a store on a file with any group or other permission bits changes its mode to 0600 and
// says so once on stderr. A file that is already 0600 gives no message.
TEST(SettingsFile, AFileOthersCanReadIsMadeOwnerOnly) {
    TempDir dir;
    const auto file = dir / "s.ini";
    for (const mode_t mode : {0644, 0640, 0604, 0600}) {
        WriteFile(file, "[Network]\n");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        testing::internal::CaptureStderr();
        // Only construction runs inside the capture, so both the mode change and the message must
        // happen when the store is opened, not at a later read or write.
        SettingsStore settings(file);
        const std::string said = testing::internal::GetCapturedStderr();
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << std::oct << mode;
        EXPECT_EQ(said, mode == 0600 ? ""
                                     : "Settings file '" + file.string() +
                                           "' was readable by others; it is now readable by "
                                           "its owner only\n")
            << std::oct << mode;
    }
}

// ReadInteger matches group and name regardless of case, like Read, and accepts a negative value.
// On text that is not a number, the ConversionError message adds the setting's name, its group and
// the file path to the bare conversion message.
TEST(SettingsFile, NumbersThatAreNotNumbersNameSettingGroupAndFile) {
    TempDir dir;
    const auto file = dir / "s.ini";
    WriteFile(file, "[Network]\nHTTPReadTimeout = abc\nHTTPPort=-12\n");
    SettingsStore settings(file);
    EXPECT_EQ(settings.ReadInteger("network", "httpport"), -12);
    try {
        settings.ReadInteger("Network", "HTTPReadTimeout");
        FAIL() << "'abc' was read as a number";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'abc' is not a valid integer value for HTTPReadTimeout "
                  "in [Network] of " +
                      file.string());
    }
}

}  // namespace
}  // namespace ks
