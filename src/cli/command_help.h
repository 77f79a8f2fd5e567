#pragma once

#include <optional>
#include <string>

namespace ks {

// The usage of the whole program: its commands and the options every command takes.
std::string ProgramUsage();

// The help of one command: its own options, defaults and limits, the common options and
// the exit codes. None for an unknown command.
std::optional<std::string> CommandHelp(const std::string& command);

}  // namespace ks
