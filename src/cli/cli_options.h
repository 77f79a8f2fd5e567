#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ks {

// Bad command-line usage; the command line prints it with the usage and exits 2.
struct UsageError {
    std::string message;
};

// "--name value" options (repeatable where a command says so), "--flag" switches and
// positional words, in the order given.
class CliOptions {
public:
    // `flags` names the options that take no value.
    CliOptions(const std::vector<std::string>& args, const std::vector<std::string>& flags);

    const std::vector<std::string>& Positional() const { return m_positional; }
    bool Has(const std::string& name) const;
    // The last value given, or `fallback`.
    std::string Value(const std::string& name, const std::string& fallback = {}) const;
    std::vector<std::string> Values(const std::string& name) const;
    // Every option given, with its value, in the order given (for options that belong to
    // the one before them).
    const std::vector<std::pair<std::string, std::string>>& InOrder() const { return m_ordered; }
    int IntValue(const std::string& name, int fallback, int min, int max) const;
    // Throws UsageError when an option outside `known` was given.
    void AllowOnly(const std::vector<std::string>& known) const;

private:
    std::map<std::string, std::vector<std::string>> m_values;
    std::vector<std::string> m_positional;
    std::vector<std::pair<std::string, std::string>> m_ordered;
};

}  // namespace ks
