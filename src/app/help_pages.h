#pragma once

namespace ks {

// The help topic of the main window.
inline constexpr int kMainHelpTopic = 5;
// The help topic of the script update dialog.
inline constexpr int kUpdateHelpTopic = 680;

// Opens the shipped HTML page of help topic `topic` in the desktop's browser; an unknown
// topic opens the main page.
void OpenHelpTopic(int topic);

}  // namespace ks
