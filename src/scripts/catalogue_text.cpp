/*
 * Converts an engine record to and from its readable text form. ParseEngineText builds a map from
 * field name to a slot that points into a fresh record, using the shared field visitors. It then
 * reads line by line, routing 'Field = value' lines and 'Field <<<' memo blocks into those slots
 * or into three side memos for page signs and header lines. FormatEngineText walks the same
 * visitors to write the non-default fields, quoting a value when a bare one would not read back.
 */
#include "catalogue_text.h"

#include <map>
#include <set>
#include <sstream>

#include "platform/value_text.h"
#include "scripts/catalogue.h"
#include "scripts/request_headers.h"
#include "scripts/setting_references.h"

namespace ks {
namespace {

// A memo opens with a line ending in kMemoOpen and closes at a line that is exactly kMemoClose.
constexpr const char* kMemoOpen = "<<<";
constexpr const char* kMemoClose = ">>>";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Returns an error text, or empty on success.
std::string Unquote(const std::string& quoted, std::string& out) {
    // The caller has already seen the opening quote. The loop runs over the characters strictly
    // between the two outer quotes, so the input "" gives an empty string.
    if (quoted.size() < 2 || quoted.back() != '"') return "a quoted value must end with a quote";
    out.clear();
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash just before the closing quote has nothing to escape. For example, in "ab\"
        // (size 5) the backslash sits at 3 and 3 + 2 >= 5.
        if (i + 2 >= quoted.size()) return "a quoted value ends in a lone backslash";
        char e = quoted[++i];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Both digits must lie before the closing quote. For example, "\x1F" (size 6):
                // with i at 2, hi is read from 3 and lo from 4, giving 31, and i moves to 4.
                int hi = i + 1 < quoted.size() - 1 ? HexDigit(quoted[i + 1]) : -1;
                int lo = i + 2 < quoted.size() - 1 ? HexDigit(quoted[i + 2]) : -1;
                if (hi < 0 || lo < 0) return "\\x must be followed by two hex digits";
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return std::string("unknown escape \\") + e;
        }
    }
    return {};
}

// A bare value is trimmed, and a leading quote would be read as a quoted value, so these cases
// need quotes. A backslash alone does not, since bare values are taken verbatim.
bool NeedsQuotes(const std::string& value) {
    if (value.empty()) return false;
    if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
        value.back() == '\t' || value.front() == '"') {
        return true;
    }
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string Quote(const std::string& value) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : value) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Other control bytes become uppercase \xHH, which Unquote reads back. For
                // example, byte 27 is written as \x1B.
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Only the pointer matching the field's C++ type is set. Text and Memo kinds both use `text`.
struct FieldSlot {
    FieldKind kind;
    std::string* text = nullptr;
    bool* boolean = nullptr;
    int32_t* integer = nullptr;
};

// Passed to the field visitors to record, by name, a pointer to each field of the record being
// parsed.
struct SlotCollector {
    std::map<std::string, FieldSlot>& slots;
    void operator()(const std::string& name, FieldKind kind, std::string& field) const {
        slots[name] = FieldSlot{kind, &field, nullptr, nullptr};
    }
    void operator()(const std::string& name, FieldKind kind, bool& field) const {
        slots[name] = FieldSlot{kind, nullptr, &field, nullptr};
    }
    void operator()(const std::string& name, FieldKind kind, int32_t& field) const {
        slots[name] = FieldSlot{kind, nullptr, nullptr, &field};
    }
};

// Matches every AString or BString field, for example AString10. Only these text fields are
// checked for setting references.
bool IsUrlPiece(const std::string& field) {
    return field.rfind("AString", 0) == 0 || field.rfind("BString", 0) == 0;
}

}  // namespace

EngineRecord ParseEngineText(const std::string& text, const std::string& origin, PageSigns* signs,
                             std::vector<std::string>* requestHeaders) {
    EngineRecord record;
    std::string blockedMemo, noResultsMemo, headersMemo;
    std::vector<std::string> headers;
    std::map<std::string, FieldSlot> slots;
    // The slots point into `record`, so it stays in place until it is returned at the end.
    ForEachScriptField(record.script, SlotCollector{slots});
    ForEachOtherRecordField(record, SlotCollector{slots});

    // Holds every name given so far, including the three side memos, so that a repeated name
    // fails.
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // The message uses the current lineNumber, so callers set lineNumber first to blame another
    // line. The lambda always throws.
    auto fail = [&](const std::string& what) {
        throw CatalogueError(origin + ":" + std::to_string(lineNumber) + ": " + what);
    };
    auto slotFor = [&](const std::string& name) -> FieldSlot& {
        auto it = slots.find(name);
        if (it == slots.end()) fail("unknown field '" + name + "'");
        if (!seen.insert(name).second) fail("field '" + name + "' is given twice");
        return it->second;
    };

    while (std::getline(in, line)) {
        ++lineNumber;
        // Drops a trailing CR so that CR LF text parses like LF text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;

        // A memo opener needs a name before "<<<" and no '='. So "Notes <<<" opens a memo, while
        // "AIncEnd = x<<<" is an ordinary value.
        if (trimmed.size() > 3 && trimmed.compare(trimmed.size() - 3, 3, kMemoOpen) == 0 &&
            trimmed.find('=') == std::string::npos) {
            const int memoLine = lineNumber;
            const std::string name = TrimBlanks(trimmed.substr(0, trimmed.size() - 3));
            std::string* target = nullptr;
            // The side memos have no slot, so their duplicate check is done here instead of in
            // slotFor.
            if (name == kBlockedSigns || name == kNoResultsSigns || name == kRequestHeaders) {
                if (!seen.insert(name).second) fail("field '" + name + "' is given twice");
                target = name == kBlockedSigns     ? &blockedMemo
                         : name == kNoResultsSigns ? &noResultsMemo
                                                   : &headersMemo;
            } else {
                FieldSlot& slot = slotFor(name);
                if (slot.kind != FieldKind::Memo)
                    fail("field is not a memo; write it as Field = value");
                target = slot.text;
            }
            std::string memo;
            bool closed = false, first = true;
            // Body lines are kept verbatim apart from a trailing CR and are joined by '\n' with no
            // final newline. For example, "a", "b", ">>>" gives "a\nb"; a memo closed at once
            // gives "".
            while (std::getline(in, line)) {
                ++lineNumber;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // The closing line must be exactly ">>>"; with surrounding blanks it counts as
                // body text.
                if (line == kMemoClose) {
                    closed = true;
                    break;
                }
                if (!first) memo += '\n';
                memo += line;
                first = false;
            }
            // An unclosed memo is reported at its opening line rather than at the end of the text.
            if (!closed) {
                lineNumber = memoLine;
                fail("memo has no closing line >>>");
            }
            *target = memo;
            // Header lines are checked as soon as their memo ends, and errors are blamed on the
            // opener. lineNumber is then restored so later lines are counted correctly.
            if (target == &headersMemo) {
                const int endLine = lineNumber;
                lineNumber = memoLine;
                try {
                    headers = RequestHeaderLines(memo);
                } catch (const CatalogueError& e) {
                    fail(e.what());
                }
                lineNumber = endLine;
            }
            continue;
        }

        // The split is at the first '=', so the value may hold more. For example, "AString1 = q=x"
        // sets AString1 to "q=x".
        size_t eq = trimmed.find('=');
        if (eq == std::string::npos) fail("expected 'Field = value' or 'Field <<<'");
        const std::string field = TrimBlanks(trimmed.substr(0, eq));
        FieldSlot& slot = slotFor(field);
        std::string value = TrimBlanks(trimmed.substr(eq + 1));
        // Only a value that starts with a quote is unescaped; any other value keeps its
        // backslashes as written.
        if (!value.empty() && value.front() == '"') {
            std::string unquoted;
            if (std::string error = Unquote(value, unquoted); !error.empty()) fail(error);
            value = unquoted;
        }
        switch (slot.kind) {
            case FieldKind::Text:
                // FindSettingReferences is called only so that a malformed reference throws here,
                // with a location.
                if (IsUrlPiece(field)) {
                    try {
                        FindSettingReferences(value);
                    } catch (const CatalogueError& e) {
                        fail(e.what());
                    }
                }
                *slot.text = value;
                break;
            case FieldKind::Memo:
                fail("a memo is written as 'Field <<<' ... '>>>'");
                break;
            case FieldKind::Boolean:
                // Only the lowercase words are accepted; "True" or "1" fails.
                if (value != "true" && value != "false")
                    fail("'" + value + "' is not true or false");
                *slot.boolean = value == "true";
                break;
            case FieldKind::Integer:
                try {
                    *slot.integer = TextToInteger(value);
                } catch (const Error& e) {
                    fail(e.what());
                }
                break;
        }
    }
    // No single line is at fault, so the message reads "<origin>:0: ...".
    if (record.script.Name.empty()) {
        lineNumber = 0;
        fail("the record has no Name");
    }
    // The signs are reset first, then filled with trimmed, non-blank lines. When `signs` is null,
    // the memos are parsed and discarded.
    if (signs) {
        *signs = {};
        for (const std::string& sign : MemoLines(blockedMemo))
            if (!TrimBlanks(sign).empty()) signs->blocked.push_back(TrimBlanks(sign));
        for (const std::string& sign : MemoLines(noResultsMemo))
            if (!TrimBlanks(sign).empty()) signs->noResults.push_back(TrimBlanks(sign));
    }
    if (requestHeaders) *requestHeaders = std::move(headers);
    return record;
}

std::string FormatEngineText(const EngineRecord& record) {
    std::string out;
    // A generic visitor that branches on the field's C++ type. It skips empty, false and zero
    // values, which parsing gives back as defaults.
    auto write = [&](const std::string& name, FieldKind kind, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
            if (value.empty()) return;
            if (kind == FieldKind::Memo) {
                for (const std::string& memoLine : MemoLines(value)) {
                    // A body line equal to ">>>" would close the memo early when read back, so
                    // such a record cannot be written.
                    if (memoLine == kMemoClose) {
                        throw CatalogueError(
                            "The memo " + name + " of '" + record.script.Name +
                            "' holds a line >>>, which its readable form cannot show");
                    }
                }
                out += name + " " + kMemoOpen + "\n" + value + "\n" + kMemoClose + "\n";
            } else {
                // Values are trimmed when parsed, so NeedsQuotes decides whether a bare value
                // would survive the round trip.
                out += name + " = " + (NeedsQuotes(value) ? Quote(value) : value) + "\n";
            }
        } else if constexpr (std::is_same_v<T, bool>) {
            if (value) out += name + " = true\n";
        } else {
            // Only zero is left out; negative values are written.
            if (value != 0) out += name + " = " + IntegerToText(value) + "\n";
        }
    };
    ForEachScriptField(record.script, write);
    ForEachOtherRecordField(record, write);
    return out;
}

std::string FormatRequestHeaders(const std::vector<std::string>& requestHeaders) {
    // No list means no block, rather than an empty memo.
    if (requestHeaders.empty()) return {};
    std::string out = std::string(kRequestHeaders) + " " + kMemoOpen + "\n";
    for (const std::string& header : requestHeaders) out += header + "\n";
    return out + kMemoClose + "\n";
}

std::string FormatPageSigns(const PageSigns& signs) {
    std::string out;
    // Blocked signs are written before no-results signs, and each kind is skipped when it is
    // empty.
    for (const auto& [name, list] :
         {std::pair{kBlockedSigns, &signs.blocked}, std::pair{kNoResultsSigns, &signs.noResults}}) {
        if (list->empty()) continue;
        out += std::string(name) + " " + kMemoOpen + "\n";
        for (const std::string& sign : *list) out += sign + "\n";
        out += std::string(kMemoClose) + "\n";
    }
    return out;
}

}  // namespace ks
