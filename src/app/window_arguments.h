#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace ks {

// What `kestrel-scout --help` and `--version` print: answered from the raw arguments,
// before anything needs a display or takes the single-instance lock. Empty otherwise.
std::optional<std::string> EarlyAnswer(int argc, char** argv);

// The window program's arguments once Qt has taken its own: at most one results file.
struct WindowArguments {
    QString file;   // absolute, or empty
    QString error;  // a usage error, with the pointer to --help; empty when none
};
WindowArguments ParseWindowArguments(const QStringList& arguments);

}  // namespace ks
