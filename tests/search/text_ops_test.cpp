/*
 * Table tests for the text functions. Positions count from 1 and a search that finds nothing
 * returns 0. A position or count out of range is clamped or ignored rather than failing. Every
 * search treats a NUL byte as the end of the text. Each failing case is printed with its inputs.
 */
#include "search/text_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace ks {
namespace {

using namespace std::string_literals;
const std::string kNulText = "ab\0c"s;  // a NUL byte hides what follows it from searches

TEST(TextOps, FindIsFirstOccurrenceCaseSensitiveAndStopsAtNul) {
    struct Case {
        std::string text, pattern;
        int expected;
    };
    const Case cases[] = {
        {"abcabc", "b", 2}, {"abcabc", "B", 0},  {"abc", "", 0},     {"", "a", 0},
        {kNulText, "c", 0}, {kNulText, "ab", 1}, {"abc", "abcd", 0}, {"abc", "c", 3},
        {"\0abc"s, "a", 0}, {"aab", "ab", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFind(c.text, c.pattern), c.expected) << c.text << "/" << c.pattern;
    // The third argument is where the search begins: from 3 in "abcabc" the first b is skipped and
    // the second, at 5, is found; 0 acts like 1, and 6 leaves only the final c to search.
    EXPECT_EQ(TextFindFrom("abcabc", "b", 3), 5);
    EXPECT_EQ(TextFindFrom("abcabc", "b", 0), 2);
    EXPECT_EQ(TextFindFrom("abcabc", "b", 6), 0);
}

TEST(TextOps, CopyDeleteInsertClampPositions) {
    struct CopyCase {
        int start, n;
        std::string expected;
    };
    // The start is 1-based and the count is cut at the text's end, so (5, 10) gives "ef"; a start
    // of 0 or past the end, or a count of 0 or less, gives an empty string.
    for (const CopyCase& c : std::initializer_list<CopyCase>{{3, 2, "cd"},
                                                             {5, 10, "ef"},
                                                             {0, 2, ""},
                                                             {7, 1, ""},
                                                             {1, -1, ""},
                                                             {6, 1, "f"},
                                                             {1, 0, ""}}) {
        EXPECT_EQ(TextCopy("abcdef", c.start, c.n), c.expected) << c.start << "," << c.n;
    }
    struct DeleteCase {
        int start, n;
        std::string expected;
    };
    // (2, 3) removes b, c and d; a start of 0 or past the end, or a count of 0, leaves the text
    // whole.
    for (const DeleteCase& c : std::initializer_list<DeleteCase>{{2, 3, "aef"},
                                                                 {6, 9, "abcde"},
                                                                 {7, 1, "abcdef"},
                                                                 {0, 2, "abcdef"},
                                                                 {1, 0, "abcdef"},
                                                                 {1, 6, ""}}) {
        EXPECT_EQ(TextDelete("abcdef", c.start, c.n), c.expected) << c.start << "," << c.n;
    }
    struct InsertCase {
        int position;
        std::string expected;
    };
    // The insert goes before the given position, which is held between 1 and one past the end: 0
    // and -5 act like 1, and 9 acts like 4.
    for (const InsertCase& c : std::initializer_list<InsertCase>{
             {1, "Xabc"}, {4, "abcX"}, {0, "Xabc"}, {-5, "Xabc"}, {9, "abcX"}, {2, "aXbc"}}) {
        EXPECT_EQ(TextInsert("abc", "X", c.position), c.expected) << c.position;
    }
}

TEST(TextOps, ReplaceAllNeitherOverlapsNorRescansAndStopsAtNul) {
    struct Case {
        std::string text, old, replacement, expected;
    };
    // Matches are taken left to right and skipped once replaced, so "aaaa" with "aa" becomes two
    // a's, not one; matching is case-sensitive, so "%2e" stays.
    const Case cases[] = {
        {"aaaa", "aa", "a", "aa"},
        {"a b c", " ", "+", "a+b+c"},
        {"x\0x"s, "x", "y", "y\0x"s},
        {"abc", "", "z", "abc"},
        {"", "a", "z", ""},
        {"ab", "abc", "z", "ab"},
        {"abab", "ab", "abab", "abababab"},  // inserted text is not searched again
        {"%2E%2e", "%2E", ".", ".%2e"},
        {"xyz", "xyz", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextReplaceAll(c.text, c.old, c.replacement), c.expected)
            << c.text << "/" << c.old;
    }
}

TEST(TextOps, LowerKeepsLengthAndNonLetters) {
    // Unlike the searches, lowering goes past the NUL: the Z after it becomes z.
    EXPECT_EQ(TextLower("</HTML> Ab1\0Z"s), "</html> ab1\0z"s);
}

}  // namespace
}  // namespace ks
