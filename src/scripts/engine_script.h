#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ks {

// One engine's script as a run holds it: every field of its catalogue record except
// Country, Notes and the two memos (which a run keeps beside it as lists of lines).
// Families such as AString1..AString10 are arrays indexed from 0.
struct EngineScript {
    std::string Name;
    std::string HomePage;
    bool Method1 = false;
    std::array<std::string, 10> AString;
    std::array<std::string, 10> AValue;
    std::string AIncStart;
    std::string AIncEnd;
    bool ANumberInc = false;
    int32_t APageLength = 0;
    std::array<std::string, 10> BString;
    std::array<std::string, 10> BValue;
    std::string BIncStart;
    std::string BIncEnd;
    bool BNumberInc = false;
    int32_t BPageLength = 0;
    std::string OffsetField;
    int32_t OffsetValue = 0;
    std::string StartKey;
    std::string EndKey;
    std::string ReverseStartKey;
    std::array<std::string, 10> ReplaceThis;
    std::array<std::string, 10> ReplaceWith;
    std::array<std::string, 5> TruncStart;
    std::array<std::string, 5> TruncEnd;
    bool TagFirst = false;
    std::string WordConnector;
    int32_t Delay = 0;
    int32_t Delay2 = 0;
    int32_t UserAgent = 0;

    bool operator==(const EngineScript&) const = default;
};

// A whole catalogue record: the script plus the fields a run does not hold.
struct EngineRecord {
    EngineScript script;
    std::string Country;
    std::string Notes;          // memo
    std::string IncPlanB;       // memo: marker templates, one per line
    std::string StartKeyPlanB;  // memo: next-page keys, one per line

    bool operator==(const EngineRecord&) const = default;
};

enum class FieldKind { Text, Integer, Boolean, Memo };

// Calls visit(name, kind, field) for each script field in the order a script is loaded:
// Name, HomePage, Method1, AString1, AValue1 ... AValue10, AIncStart ... UserAgent.
// `field` is a std::string&, bool& or int32_t&; the same order serves the catalogue's
// table layout, its readable text form and the loader, so they cannot drift apart.
template <typename Script, typename Visit>
void ForEachScriptField(Script& s, Visit&& visit) {
    auto numbered = [](const char* family, int k) { return family + std::to_string(k + 1); };
    visit(std::string("Name"), FieldKind::Text, s.Name);
    visit(std::string("HomePage"), FieldKind::Text, s.HomePage);
    visit(std::string("Method1"), FieldKind::Boolean, s.Method1);
    for (int k = 0; k < 10; ++k) {
        visit(numbered("AString", k), FieldKind::Text, s.AString[k]);
        visit(numbered("AValue", k), FieldKind::Text, s.AValue[k]);
    }
    visit(std::string("AIncStart"), FieldKind::Text, s.AIncStart);
    visit(std::string("AIncEnd"), FieldKind::Text, s.AIncEnd);
    visit(std::string("ANumberInc"), FieldKind::Boolean, s.ANumberInc);
    visit(std::string("APageLength"), FieldKind::Integer, s.APageLength);
    for (int k = 0; k < 10; ++k) {
        visit(numbered("BString", k), FieldKind::Text, s.BString[k]);
        visit(numbered("BValue", k), FieldKind::Text, s.BValue[k]);
    }
    visit(std::string("BIncStart"), FieldKind::Text, s.BIncStart);
    visit(std::string("BIncEnd"), FieldKind::Text, s.BIncEnd);
    visit(std::string("BNumberInc"), FieldKind::Boolean, s.BNumberInc);
    visit(std::string("BPageLength"), FieldKind::Integer, s.BPageLength);
    visit(std::string("OffsetField"), FieldKind::Text, s.OffsetField);
    visit(std::string("OffsetValue"), FieldKind::Integer, s.OffsetValue);
    visit(std::string("StartKey"), FieldKind::Text, s.StartKey);
    visit(std::string("EndKey"), FieldKind::Text, s.EndKey);
    visit(std::string("ReverseStartKey"), FieldKind::Text, s.ReverseStartKey);
    for (int k = 0; k < 10; ++k) {
        visit(numbered("ReplaceThis", k), FieldKind::Text, s.ReplaceThis[k]);
        visit(numbered("ReplaceWith", k), FieldKind::Text, s.ReplaceWith[k]);
    }
    for (int k = 0; k < 5; ++k) {
        visit(numbered("TruncStart", k), FieldKind::Text, s.TruncStart[k]);
        visit(numbered("TruncEnd", k), FieldKind::Text, s.TruncEnd[k]);
    }
    visit(std::string("TagFirst"), FieldKind::Boolean, s.TagFirst);
    visit(std::string("WordConnector"), FieldKind::Text, s.WordConnector);
    visit(std::string("Delay"), FieldKind::Integer, s.Delay);
    visit(std::string("Delay2"), FieldKind::Integer, s.Delay2);
    visit(std::string("UserAgent"), FieldKind::Integer, s.UserAgent);
}

// Calls visit(name, kind, field) for the record fields a script does not hold.
template <typename Record, typename Visit>
void ForEachOtherRecordField(Record& r, Visit&& visit) {
    visit(std::string("Country"), FieldKind::Text, r.Country);
    visit(std::string("Notes"), FieldKind::Memo, r.Notes);
    visit(std::string("IncPlanB"), FieldKind::Memo, r.IncPlanB);
    visit(std::string("StartKeyPlanB"), FieldKind::Memo, r.StartKeyPlanB);
}

// A memo's lines, split at CR, LF and CR LF; an empty memo gives no lines.
std::vector<std::string> MemoLines(const std::string& memo);

}  // namespace ks
