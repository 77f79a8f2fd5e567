// Files that several processes write: the settings, BLOCKED.INI and FORM.INI. Two real
// processes write at once, and every value each of them wrote is in the file afterwards.
#include <gtest/gtest.h>

#include <future>

#include "app/form_ini.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "search/engine_suspensions.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

constexpr int kWrites = 60;

// Runs the two writers at once and waits for both.
void WriteAtOnce(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    auto run = [](const std::vector<std::string>& args) {
        return test::RunProcess(KS_SHARED_FILE_WRITER, args);
    };
    auto a = std::async(std::launch::async, run, first);
    auto b = std::async(std::launch::async, run, second);
    for (auto* result : {&a, &b}) {
        const test::ProcessResult done = result->get();
        EXPECT_EQ(done.exitCode, 0) << done.err;
    }
}

TEST(SharedFiles, TwoProcessesWritingSettingsKeepEveryValue) {
    test::TempDir dir;
    const auto file = dir / "settings.ini";
    test::WriteFile(file, "; kept\n[Network]\nFTPLastSE3=by hand\n");
    WriteAtOnce({"settings", file.string(), "a", std::to_string(kWrites)},
                {"settings", file.string(), "b", std::to_string(kWrites)});
    const SettingsStore settings(file);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(settings.Read(kNetworkKey, "a" + std::to_string(i)), std::to_string(i));
        EXPECT_EQ(settings.Read(kNetworkKey, "b" + std::to_string(i)), std::to_string(i));
    }
    EXPECT_EQ(settings.Read(kNetworkKey, "FTPLastSE3"), "by hand");
    EXPECT_EQ(test::ReadFile(file).rfind("; kept\n", 0), 0u);
}

TEST(SharedFiles, TwoRunsSuspendingEnginesKeepEverySuspension) {
    test::TempDir dir;
    const auto file = dir / "BLOCKED.INI";
    WriteAtOnce({"blocked", file.string(), "Alpha ", std::to_string(kWrites)},
                {"blocked", file.string(), "Beta ", std::to_string(kWrites)});
    const EngineSuspensions suspensions(file, 60);
    for (int i = 0; i < kWrites; ++i) {
        for (const char* prefix : {"Alpha ", "Beta "}) {
            EXPECT_TRUE(suspensions.Until(prefix + std::to_string(i), std::time(nullptr)))
                << prefix << i;
        }
    }
}

TEST(SharedFiles, FormIniWritesOnlyWhatWasSetIntoTheFileAsItIsNow) {
    test::TempDir dir;
    const auto file = dir / "FORM.INI";
    // One process's histories and another's column widths, at once.
    WriteAtOnce({"form-history", file.string(), "term ", std::to_string(kWrites)},
                {"form-widths", file.string(), "", std::to_string(kWrites)});
    const FormIni form(file);
    EXPECT_EQ(form.History("ZephrST"), QStringList({"term " + QString::number(kWrites - 1)}));
    const int last = kWrites - 1;
    EXPECT_EQ(form.ColumnWidths(64), QList<int>({last, last, last, last, last, last}));

    // A window holding the file since its start does not undo a hand edit made meanwhile.
    FormIni window(file);
    IniFile edited = IniFile::Load(file);
    edited.SetValue("KSForm", "Left", "123");
    edited.Save(file);
    window.SetHistory("ZephrURL", {"fox.test"});
    window.Save();
    EXPECT_EQ(IniFile::Load(file).Value("KSForm", "Left"), "123");
    EXPECT_EQ(FormIni(file).History("ZephrURL"), QStringList({"fox.test"}));
}

TEST(SharedFiles, ASettingsStoreLoadedEarlyDoesNotUndoAnotherWriterOnItsNextWrite) {
    test::TempDir dir;
    const auto file = dir / "settings.ini";
    test::WriteFile(file, "[File Locations]\nKSExportFolder=/old\n[Network]\nFTPLastSE3=old\n");
    SettingsStore window(file);  // the window, loaded at its start
    SettingsStore(file).Write(kNetworkKey, "FTPLastSE3", "new line");      // an update meanwhile
    window.Write("File Locations", "KSExportFolder", "/home/me/exports");  // the window closes
    const SettingsStore after(file);
    EXPECT_EQ(after.Read(kNetworkKey, "FTPLastSE3"), "new line");
    EXPECT_EQ(after.Read("File Locations", "KSExportFolder"), "/home/me/exports");
    EXPECT_EQ(window.Read(kNetworkKey, "FTPLastSE3"), "new line");
}

}  // namespace
}  // namespace ks
