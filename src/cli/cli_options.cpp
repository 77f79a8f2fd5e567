/*
 * Splits a command's words into named options, flags and positional words in one pass at
 * construction; the accessors only read what was stored then. Each option is kept twice: grouped
 * by name for lookup, where the last value wins for Value, and in the order given for options that
 * pair with their neighbours. Usage errors surface as thrown UsageError, during parsing for a
 * missing value and later in IntValue and AllowOnly.
 */
#include "cli_options.h"

#include <algorithm>
#include <charconv>

namespace ks {

CliOptions::CliOptions(const std::vector<std::string>& args,
                       const std::vector<std::string>& flags) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything shorter than three characters or not starting with "--" is positional, so "--",
        // "-x" and "-" all land here.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            m_positional.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::string value;
        // "--name=value" splits at the first '='. An option listed in flags keeps a value given
        // this way too.
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (std::find(flags.begin(), flags.end(), name) == flags.end()) {
            // Without '=', an option outside flags consumes the next word even when that word
            // starts with "--". For example, "--term --site" takes "--site" as the term.
            if (i + 1 >= args.size()) throw UsageError{"option --" + name + " needs a value"};
            value = args[++i];
        }
        // A flag is stored with an empty value, so Has finds it.
        m_values[name].push_back(value);
        m_ordered.emplace_back(std::move(name), std::move(value));
    }
}

bool CliOptions::Has(const std::string& name) const { return m_values.count(name) > 0; }

std::string CliOptions::Value(const std::string& name, const std::string& fallback) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second.back();
}

std::vector<std::string> CliOptions::Values(const std::string& name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? std::vector<std::string>{} : it->second;
}

int CliOptions::IntValue(const std::string& name, int fallback, int min, int max) const {
    if (!Has(name)) return fallback;
    std::string text = Value(name);
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must consume the whole text, so "12x", " 12", "+5" and numbers too large for int
    // all throw with the allowed range.
    if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max) {
        throw UsageError{"--" + name + " takes a whole number from " + std::to_string(min) +
                         " to " + std::to_string(max) + ", not '" + text + "'"};
    }
    return value;
}

void CliOptions::AllowOnly(const std::vector<std::string>& known) const {
    // Only names are checked, after parsing. An unknown option has already taken the next word as
    // its value.
    for (const auto& [name, values] : m_values) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            throw UsageError{"unknown option --" + name};
        }
    }
}

}  // namespace ks
