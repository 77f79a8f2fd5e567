// A second process for the shared-file tests: writes COUNT values into a file that other
// processes write at the same time, each through the program's own read-modify-write.
//   ks-shared-file-writer settings|blocked|form-history|form-widths FILE PREFIX COUNT
#include <ctime>
#include <iostream>
#include <string>

#include "app/form_ini.h"
#include "platform/settings_store.h"
#include "search/engine_suspensions.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: ks-shared-file-writer MODE FILE PREFIX COUNT\n";
        return 2;
    }
    const std::string mode = argv[1];
    const std::filesystem::path file = argv[2];
    const std::string prefix = argv[3];
    const int count = std::stoi(argv[4]);
    try {
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            if (mode == "settings") {
                ks::SettingsStore(file).Write(ks::kNetworkKey, name, std::to_string(i));
            } else if (mode == "blocked") {
                ks::EngineSuspensions(file, 60).Suspend(name, std::time(nullptr));
            } else if (mode == "form-history") {
                ks::FormIni form(file);
                form.SetHistory("ZephrST", {QString::fromStdString(name)});
                form.Save();
            } else if (mode == "form-widths") {
                ks::FormIni form(file);
                form.SetColumnWidths({i, i, i, i, i, i});
                form.Save();
            } else {
                std::cerr << "unknown mode " << mode << "\n";
                return 2;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
