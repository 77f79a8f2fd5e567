/*
 * Reads the window program's command line in two passes. EarlyAnswer scans the raw argv for
 * --help, -h or --version before anything else starts. ParseWindowArguments later takes the
 * argument list Qt leaves and rejects unknown options and more than one file. It turns the one
 * file into an absolute path. Both treat every word after "--" as a file name.
 */
#include "app/window_arguments.h"

#include <QFileInfo>
#include <cstring>

namespace ks {
namespace {

const char* const kHelp =
    "Usage: kestrel-scout [FILE.ks]\n"
    "Finds where a web site ranks in search engines, in a window.\n"
    "\n"
    "  FILE.ks    open this results file; when Kestrel Scout is already running, it opens\n"
    "             there and that window comes forward\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Searches without a window: kestrel-scout-cli --help\n";

}  // namespace

std::optional<std::string> EarlyAnswer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // After "--", a file named "--help" is left for ParseWindowArguments to open rather than
        // answered here.
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return kHelp;
        if (std::strcmp(argv[i], "--version") == 0)
            return std::string("kestrel-scout ") + KS_VERSION + "\n";
    }
    return std::nullopt;
}

WindowArguments ParseWindowArguments(const QStringList& arguments) {
    WindowArguments result;
    QStringList files;
    bool optionsEnd = false;
    // mid(1) skips the program name.
    for (const QString& argument : arguments.mid(1)) {
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && argument.startsWith('-') && argument != "-") {
            result.error = "kestrel-scout: unknown option " + argument;
        } else {
            files << argument;
        }
    }
    // This runs only when no option error was found, so an unknown option is reported ahead of a
    // second file.
    if (result.error.isEmpty() && files.size() > 1)
        result.error = "kestrel-scout: one results file at a time";
    if (!result.error.isEmpty()) {
        result.error += "\nTry 'kestrel-scout --help'.\n";
        return result;
    }
    // QFileInfo resolves a relative name against the current directory, so the path stays valid
    // wherever the file is opened later.
    if (!files.isEmpty()) result.file = QFileInfo(files.front()).absoluteFilePath();
    return result;
}

}  // namespace ks
