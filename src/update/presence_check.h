#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace ks {

// The message dialog's answer for OK, and the button sets the check uses.
inline constexpr int kMessageResultOk = 1;
inline constexpr int kMessageModeOk = 0;
inline constexpr int kMessageModeOkCancel = 1;

inline constexpr const char* kScriptsNeededCaption = "Warning";
inline constexpr const char* kScriptFileWarningCaption = "Script File Warning";
inline constexpr const char* kScriptFileWarningText =
    "<P align=\"center\">Script file was not downloaded.<BR>Kestrel Scout cannot operate "
    "without this file.<BR>If you wish to use Kestrel Scout, restart and download on the "
    "prompt.</P>";

// The first-start offer of the update, with a "Support" link that opens a new e-mail to
// `supportAddress`.
std::string ScriptsNeededText(const std::string& supportAddress);

// What the check asks of the window.
struct PresenceCheckSteps {
    // Shows the message dialog with no message key; returns the button's result.
    std::function<int(int mode, const std::string& caption, const std::string& text)> showMessage;
    // Shows the update dialog running by itself; returns once it has closed.
    std::function<void()> runUnattendedUpdate;
    // Asks the application to end as soon as its message loop starts.
    std::function<void()> terminate;
};

// The start-up check for the catalogue file SE3.DAT in `dataFolder`. When it is missing,
// offers the update; on OK runs it unattended and, when the file is still missing, warns
// and ends the application. Returns true when the catalogue is there at the end.
bool CheckScriptPresence(const std::filesystem::path& dataFolder, const std::string& supportAddress,
                         const PresenceCheckSteps& steps);

}  // namespace ks
