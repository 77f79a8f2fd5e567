/*
 * Tests SettingsStore reading, writing and first-start creation, and FolderSettings filling folder
 * paths from a store. Reading a group or name the file lacks gives empty text. Writing into a
 * group the file lacks throws SettingsError and leaves the file as it was, while writes into an
 * existing group go straight to disk, where a newly opened store sees them. Default paths come
 * from environment variables, so those tests set each variable and unset it afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/app_paths.h"
#include "platform/errors.h"
#include "platform/folder_settings.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// HasKey takes only a group name here. Write to a missing group throws, but Write of a missing
// name inside an existing group, as with ProxyPassword below, adds it.
TEST(SettingsStore, MissingKeyReadsEmptyAndRefusesWrites) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[Network]\nHTTPPort=80\n");
    SettingsStore settings(dir / "s.ini");
    EXPECT_EQ(settings.Read("Network", "HTTPPort"), "80");
    EXPECT_EQ(settings.Read("Network", "Absent"), "");
    EXPECT_EQ(settings.Read("File Locations", "ExeFolder"), "");
    EXPECT_FALSE(settings.HasKey("File Locations"));
    try {
        settings.Write("File Locations", "ExeFolder", "/x/");
        FAIL() << "write to a missing key succeeded";
    } catch (const SettingsError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'ExeFolder'");
    }
    EXPECT_EQ(ReadFile(dir / "s.ini"), "[Network]\nHTTPPort=80\n");

    settings.Write("Network", "HTTPPort", "8080");
    EXPECT_EQ(SettingsStore(dir / "s.ini").Read("Network", "HTTPPort"), "8080");

    // Blanks around a value are not part of it, as with every INI reader.
    settings.Write("Network", "ProxyPassword", " pass word ");
    EXPECT_EQ(SettingsStore(dir / "s.ini").Read("Network", "ProxyPassword"), "pass word");
}

// OpenOrCreate builds the missing parent folders and the file from the shipped defaults, with mode
// 0600. The test checks only a few shipped values, so it does not depend on the whole default
// file.
TEST(SettingsStore, FirstStartCreatesPrivateFileFromShippedDefaults) {
    TempDir dir;
    const auto file = dir / "config" / "Quorvane" / "KestrelScout.ini";
    SettingsStore settings = SettingsStore::OpenOrCreate(file, ShippedSettingsFile());
    EXPECT_TRUE(settings.HasKey("File Locations"));
    EXPECT_TRUE(settings.HasKey("MsgShow"));
    EXPECT_EQ(settings.Read("Network", "HTTPProtocolVersion"), "1");
    EXPECT_EQ(settings.Read("Network", "ProxyAuth"), "FALSE");
    EXPECT_FALSE(settings.Read("Network", "HTTPReadTimeout").empty());
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second start keeps what the user changed.
    settings.Write("Network", "HTTPRetryTimes", "7");
    // Opening again with OpenOrCreate must keep the existing file instead of replacing it with
    // defaults, so the value 7 written above survives.
    EXPECT_EQ(
        SettingsStore::OpenOrCreate(file, ShippedSettingsFile()).Read("Network", "HTTPRetryTimes"),
        "7");
}

// A name before any heading, an unclosed heading and a line without = must each make OpenOrCreate
// throw a message containing the path, with the file left byte for byte as it was.
TEST(SettingsStore, MalformedFileIsNamedAndLeftAlone) {
    TempDir dir;
    const auto file = dir / "s.ini";
    for (const char* bad :
         {"HTTPPort=80\n", "[Network\nHTTPPort=80\n", "[Network]\njust words\n"}) {
        WriteFile(file, bad);
        try {
            SettingsStore::OpenOrCreate(file, ShippedSettingsFile());
            ADD_FAILURE() << "accepted " << bad;
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadFile(file), bad);
    }
}

// KESTREL_SCOUT_SETTINGS, when set, is the whole path. Without it, XDG_CONFIG_HOME is followed by
// "Quorvane/KestrelScout.ini".
TEST(SettingsStore, DefaultPathFollowsEnvironment) {
    setenv("KESTREL_SCOUT_SETTINGS", "/tmp/elsewhere.ini", 1);
    EXPECT_EQ(SettingsStore::DefaultPath(), "/tmp/elsewhere.ini");
    unsetenv("KESTREL_SCOUT_SETTINGS");
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(SettingsStore::DefaultPath(), "/tmp/cfg/Quorvane/KestrelScout.ini");
    unsetenv("XDG_CONFIG_HOME");
}

// ExeFolder is empty here, so it takes the first default. DataFolder is then made from the
// resolved ExeFolder plus "Data/", which is why the order matters. Cfg keeps its own value and
// KSExportFolder takes the second default. All four are written back to the file.
TEST(FolderSettings, EmptyOrMissingValuesAreDefaultedInOrderAndWrittenBack) {
    TempDir dir;
    const auto file = dir / "s.ini";
    WriteFile(file, "[File Locations]\nExeFolder=\nCfg=/own/cfg/\n");
    SettingsStore settings(file);
    FolderSettings folders =
        ResolveFolderSettings(settings, {"/home/u/.local/share/KS/", "/home/u/Documents"});
    EXPECT_EQ(folders.ExeFolder, "/home/u/.local/share/KS/");
    EXPECT_EQ(folders.DataFolder, "/home/u/.local/share/KS/Data/");
    EXPECT_EQ(folders.Cfg, "/own/cfg/");
    EXPECT_EQ(folders.KSExportFolder, "/home/u/Documents");
    SettingsStore reread(file);
    EXPECT_EQ(reread.Read("File Locations", "ExeFolder"), "/home/u/.local/share/KS/");
    EXPECT_EQ(reread.Read("File Locations", "DataFolder"), "/home/u/.local/share/KS/Data/");
    EXPECT_EQ(reread.Read("File Locations", "Cfg"), "/own/cfg/");
    EXPECT_EQ(reread.Read("File Locations", "KSExportFolder"), "/home/u/Documents");
}

// With no [File Locations] group, the write-back of ExeFolder fails first, and Write's
// SettingsError comes through unchanged.
TEST(FolderSettings, MissingKeyFailsAtTheFirstWriteBack) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[Network]\n");
    SettingsStore settings(dir / "s.ini");
    try {
        ResolveFolderSettings(settings, {"/x/", "/docs"});
        FAIL();
    } catch (const SettingsError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'ExeFolder'");
    }
}

TEST(FolderSettings, SystemDefaultsUseThePerUserDataFolder) {
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    FolderDefaults defaults = SystemFolderDefaults();
    unsetenv("XDG_DATA_HOME");
    // The result is XDG_DATA_HOME followed by "Quorvane/KestrelScout/", with the trailing slash
    // kept.
    EXPECT_EQ(defaults.exeFolder, "/tmp/xdg-data/Quorvane/KestrelScout/");
}

}  // namespace
}  // namespace ks
