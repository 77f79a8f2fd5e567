/*
 * Finds, expands and masks "{Setting:ApiKeys/Name}" references in script text. ScanReferences is
 * the one parser. FindSettingReferences and ScriptSettingReferences collect what it reports.
 * ExpandSettingReferences puts looked-up values in place of the references and records those
 * values, so MaskSettingValues can later hide them in any text that is shown.
 */
#include "scripts/setting_references.h"

#include <algorithm>

#include "scripts/catalogue.h"

namespace ks {
namespace {

constexpr std::string_view kOpen = "{Setting:";

// ASCII only: every byte from 0x80 up, as in UTF-8 text, is refused.
bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Calls onReference(start, length, reference) for each reference of `text`.
template <typename OnReference>
void ScanReferences(const std::string& text, OnReference&& onReference) {
    // Each "{Setting:" is checked in turn, so a malformed one throws even after earlier references
    // were handed to onReference.
    for (size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at + 1)) {
        const size_t close = text.find('}', at);
        // With no closing brace the body runs to the end of the text, and it then serves only the
        // error message.
        const std::string body = close == std::string::npos
                                     ? text.substr(at + kOpen.size())
                                     : text.substr(at + kOpen.size(), close - at - kOpen.size());
        const size_t slash = body.find('/');
        const auto fail = [&](const std::string& what) {
            throw CatalogueError("the setting reference '" + std::string(kOpen) + body +
                                 (close == std::string::npos ? "" : "}") + "' " + what);
        };
        if (close == std::string::npos) fail("has no closing }");
        if (slash == std::string::npos) fail("is not {Setting:ApiKeys/Name}");
        // The split is at the first slash: "ApiKeys/a/b" gives the name "a/b", which the character
        // check below refuses.
        SettingReference reference{body.substr(0, slash), body.substr(slash + 1)};
        if (reference.group != kApiKeysGroup)
            fail("names the group [" + reference.group + "]; only [ApiKeys] may be named");
        if (reference.name.empty()) fail("names no setting");
        for (char c : reference.name)
            if (!IsNameChar(c)) fail("names a setting with a character other than A-Z a-z 0-9 _ -");
        // The length covers both braces: "{Setting:ApiKeys/K}" gives 19.
        onReference(at, close + 1 - at, reference);
    }
}

}  // namespace

std::vector<SettingReference> FindSettingReferences(const std::string& text) {
    std::vector<SettingReference> references;
    ScanReferences(text, [&](size_t, size_t, const SettingReference& reference) {
        references.push_back(reference);
    });
    return references;
}

std::vector<SettingReference> ScriptSettingReferences(
    const EngineScript& script, const std::vector<std::string>& requestHeaders) {
    std::vector<SettingReference> references;
    auto add = [&](const std::string& text) {
        for (SettingReference& reference : FindSettingReferences(text))
            references.push_back(std::move(reference));
    };
    for (const std::string& piece : script.AString) add(piece);
    for (const std::string& piece : script.BString) add(piece);
    for (const std::string& header : requestHeaders) add(header);
    return references;
}

std::string ExpandSettingReferences(const std::string& text, const SettingLookup& lookup,
                                    std::vector<std::string>& valuesUsed) {
    std::string expanded;
    size_t copied = 0;
    ScanReferences(text, [&](size_t at, size_t length, const SettingReference& reference) {
        // With no lookup, or for a missing setting, the reference becomes empty text.
        const std::string value = lookup ? lookup(reference.group, reference.name) : std::string();
        // `copied` marks how much of `text` is already in `expanded`. For
        // "k={Setting:ApiKeys/K}&q" the scan gives at 2 and length 19, so "k=" and the value go in
        // and copied becomes 21, which leaves "&q" for the final append.
        expanded.append(text, copied, at - copied);
        expanded += value;
        copied = at + length;
        // Empty values are not recorded, since MaskSettingValues skips them anyway, and a value
        // already listed is not added twice.
        if (!value.empty() &&
            std::find(valuesUsed.begin(), valuesUsed.end(), value) == valuesUsed.end())
            valuesUsed.push_back(value);
    });
    expanded.append(text, copied, std::string::npos);
    return expanded;
}

std::string MaskSettingValues(std::string text, const std::vector<std::string>& values) {
    static constexpr std::string_view kMask = "***";
    for (const std::string& value : values) {
        if (value.empty()) continue;
        // The search resumes after the inserted "***", so the mask itself is not searched again:
        // "xabab" with the value "ab" becomes "x******".
        for (size_t at = text.find(value); at != std::string::npos;
             at = text.find(value, at + kMask.size()))
            text.replace(at, value.size(), kMask);
    }
    return text;
}

}  // namespace ks
