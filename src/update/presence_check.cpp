/*
 * Decides at start-up whether the catalogue file is present, offering an unattended update through
 * the caller's steps when it is not, and builds the offer's markup with the support address
 * escaped for an attribute.
 */
#include "update/presence_check.h"

#include "scripts/catalogue.h"

namespace ks {
namespace {

// The address is a setting, so it is written as attribute text, never as markup.
std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// An error from exists counts as the file missing, since the error code is swallowed.
bool CatalogueExists(const std::filesystem::path& dataFolder) {
    std::error_code ec;
    return std::filesystem::exists(dataFolder / kCatalogueFileName, ec);
}

}  // namespace

std::string ScriptsNeededText(const std::string& supportAddress) {
    return "<P align=\"center\">Kestrel Scout will need search engine scripts to continue."
           "<BR>These scripts are frequently updated to adjust to changes in specific search "
           "engines.<BR>If you have questions regarding security, contact <a href=\"mailto:" +
           EscapeHtml(supportAddress) + "\">Support</a><BR>Click \"OK\" to continue.</P>";
}

bool CheckScriptPresence(const std::filesystem::path& dataFolder, const std::string& supportAddress,
                         const PresenceCheckSteps& steps) {
    if (CatalogueExists(dataFolder)) return true;
    // Any answer but OK, Cancel included, ends the check without updating or terminating.
    if (steps.showMessage(kMessageModeOkCancel, kScriptsNeededCaption,
                          ScriptsNeededText(supportAddress)) != kMessageResultOk) {
        return false;
    }
    steps.runUnattendedUpdate();
    // Checked again, since the update may have failed or been cancelled; only then come the
    // warning and the request to terminate.
    if (CatalogueExists(dataFolder)) return true;
    steps.showMessage(kMessageModeOk, kScriptFileWarningCaption, kScriptFileWarningText);
    steps.terminate();
    return false;
}

}  // namespace ks
