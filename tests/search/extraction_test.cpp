/*
 * Tests the search-page extraction chain. CutResultItems turns a page into result items at script
 * markers, each item marked by kItemSeparator at its start; it is checked on fixed cases and
 * against reference::LiteralCutResultItems on thousands of generated pages. PreparePageText and
 * CleanUpPage are compared with literal whole-page versions built from the TextFind,
 * TextReplaceAll and TextInsert helpers, and FindBytes with memmem.
 */
#include <gtest/gtest.h>

#include <random>

#include "literal_cut.h"
#include "search/page_fetch.h"
#include "search/result_extraction.h"
#include "search/text_ops.h"

namespace ks {
namespace {

const std::string kSep = kItemSeparator;

// The markers are AIncStart, the rank, then AIncEnd, for example <li id=r1>. They are counted from
// nextRank.
SearchRun NumberedRun(int32_t nextRank = 1) {
    SearchRun run;
    run.pageNumber = 1;
    run.nextRank = nextRank;
    run.script.AIncStart = "<li id=r";
    run.script.AIncEnd = ">";
    run.script.ANumberInc = true;
    return run;
}

std::string TenResults() {
    std::string page = "<head>ads</head>";
    for (int n = 1; n <= 10; ++n)
        page += "<li id=r" + std::to_string(n) + "><a href=\"http://site" + std::to_string(n) +
                ".example/\">";
    return page + "<footer>";
}

// Each marker is swallowed and its item begins with the separator. The text before the first
// marker is dropped, and the last item keeps the rest of the page. When the run starts at rank 11,
// no marker on this page matches: the page becomes one item without a separator, and lastPageText
// equals the page.
TEST(CutResultItems, NumberedMarkersFromNextRank) {
    SearchRun run = NumberedRun();
    CutResultItems(run, TenResults());
    ASSERT_EQ(run.resultItems.size(), 10u);
    EXPECT_EQ(run.resultItems[0], kSep + "<a href=\"http://site1.example/\">");
    EXPECT_EQ(run.resultItems[9], kSep + "<a href=\"http://site10.example/\"><footer>");
    // rfind with position 0 checks that the text starts with the separator.
    EXPECT_EQ(run.lastPageText.rfind(kSep, 0), 0u);

    SearchRun later = NumberedRun(11);
    CutResultItems(later, TenResults());
    EXPECT_EQ(later.resultItems, std::vector<std::string>{TenResults()});
    EXPECT_EQ(later.lastPageText, TenResults());
}

TEST(CutResultItems, MarkerChoicesAndCuts) {
    struct Case {
        const char* name;
        std::function<void(SearchRun&)> setup;
        std::string page;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"unnumbered marker, left to right",
         [](SearchRun& r) {
             r.script.AIncStart = "<p>";
             r.script.ANumberInc = false;
         },
         "head<p>a<p>b<p>c",
         {kSep + "a", kSep + "b", kSep + "c"}},
        {"TagFirst makes the head an item",
         [](SearchRun& r) {
             r.script.AIncStart = "<p>";
             r.script.TagFirst = true;
         },
         "head<p>a<p>b<p>c",
         {kSep + "head", kSep + "a", kSep + "b", kSep + "c"}},
        {"B set on later pages",
         [](SearchRun& r) {
             // From page 2 the B marker is used instead of the A one, so <p> no longer cuts and a
             // falls into the dropped head.
             r.pageNumber = 2;
             r.script.AIncStart = "<p>";
             r.script.BIncStart = "<q>";
         },
         "h<p>a<q>b<q>c",
         {kSep + "b", kSep + "c"}},
        {"second IncPlanB line wins when only it matches; A set ignored",
         [](SearchRun& r) {
             r.script.AIncStart = "<p>";
             // A plan-B line replaces the A marker, and ~*~*true~*~* stands where the rank goes.
             // The first line never matches, so the second is used with ranks 1 and 2. Rank 3 is
             // missing, so <li id=4> stays inside item b.
             r.incPlanBLines = {"<x~*~*true~*~*>", "<li id=~*~*true~*~*>"};
         },
         "<p>z<li id=1>a<li id=2>b<li id=4>c",
         {kSep + "a", kSep + "b<li id=4>c"}},
        {"template switch false gives one marker for every number",
         [](SearchRun& r) { r.incPlanBLines = {"<h3 class=\"r\"~*~*false~*~*>"}; },
         "x<h3 class=\"r\">a<h3 class=\"r\">b",
         {kSep + "a", kSep + "b"}},
        {"no marker: the whole page is the one item",
         [](SearchRun& r) { r.script.AIncStart = "<none>"; },
         "just text",
         {"just text"}},
        {"TruncStart [START] removes the head up to its end text",
         [](SearchRun& r) {
             r.script.AIncStart = "<p>";
             // [START] stands for the page start: everything up to and including <main> goes.
             r.script.TruncStart[0] = "[START]";
             r.script.TruncEnd[0] = "<main>";
         },
         "<p>ad<p>ad<main><p>a<p>b",
         {kSep + "a", kSep + "b"}},
        {"[START] to [END] leaves the last character",
         [](SearchRun& r) {
             // With [START] to [END] in slot 1, only the last byte of the page is left, and no
             // marker remains.
             r.script.AIncStart = "<p>";
             r.script.TruncStart[1] = "[START]";
             r.script.TruncEnd[1] = "[END]";
         },
         "<p>a<p>b!",
         {"!"}},
        {"a cut whose end comes first removes nothing",
         [](SearchRun& r) {
             // The end text <p> lies before <aside>, so the page is cut as if no cut were set.
             r.script.AIncStart = "<p>";
             r.script.TruncStart[0] = "<aside>";
             r.script.TruncEnd[0] = "<p>";
         },
         "x<p>a<aside>b",
         {kSep + "a<aside>b"}},
        {"a numbered marker is searched from the page start each time",
         [](SearchRun& r) {
             // Each rank is looked for from the page start, so #1 is found even though it stands
             // after #2. The items still follow page order: b, a, c.
             r.script.AIncStart = "#";
             r.script.ANumberInc = true;
             r.script.AIncEnd = ";";
         },
         "#2;b#1;a#3;c",
         {kSep + "b", kSep + "a", kSep + "c"}},
        {"items split at CR LF, lone CR and LF alike",
         [](SearchRun& r) { r.script.AIncStart = "<p>"; },
         "x<p>a\r\nb<p>c\rd\n",
         {kSep + "a", "b", kSep + "c", "d"}},
        {"the items stop at a NUL byte",
         [](SearchRun& r) { r.script.AIncStart = "<p>"; },
         std::string("<p>a<p>b\0<p>c", 12),
         {kSep + "a", kSep + "b"}},
    };
    // Each case starts from a fresh run on page 1 with only its own script changes.
    for (const Case& c : cases) {
        SearchRun run;
        run.pageNumber = 1;
        c.setup(run);
        CutResultItems(run, c.page);
        EXPECT_EQ(run.resultItems, c.items) << c.name;
    }
}

// Every marker here is contained in the separator text. The cut must refuse it with a ScriptFault
// that names the script, even when the page matches it.
TEST(CutResultItems, MarkerInsideTheSeparatorIsAScriptFault) {
    for (const char* marker : {"*", "~", "*~"}) {
        SearchRun run;
        run.pageNumber = 1;
        run.script.Name = "Broken";
        run.script.AIncStart = marker;
        try {
            CutResultItems(run, "a * b ~ c *~ d");
            ADD_FAILURE() << marker;
        } catch (const ScriptFault& fault) {
            EXPECT_NE(std::string(fault.what()).find("Script fault in 'Broken'"), std::string::npos)
                << fault.what();
        }
    }
    // A marker made of separator bytes that never stands in the page is harmless.
    SearchRun run;
    run.pageNumber = 1;
    run.script.AIncStart = "~*";
    CutResultItems(run, "plain page");
    EXPECT_EQ(run.resultItems, std::vector<std::string>{"plain page"});
}

// The one-pass cut against the literal algorithm on generated pages full of near-misses:
// numbers out of order, overlapping markers, suffixes that begin with digits, markers
// made of separator bytes.
TEST(CutResultItems, MatchesTheLiteralAlgorithmOnGeneratedPages) {
    // Fixed seeds keep every run of the test the same. Rounds cycle through the shapes, and one in
    // four rounds uses unnumbered markers.
    std::mt19937 random(7);
    const std::vector<std::array<std::string, 2>> shapes = {{"<r", ">"}, {"", "|"},   {"aa", ""},
                                                            {"n", "0"},  {"<p>", ""}, {"*x", ""},
                                                            {"", ""},    {"ab", "ab"}};
    const std::string alphabet = "<>r|an0123456789bpx*~ ";
    for (int round = 0; round < 3000; ++round) {
        const auto& shape = shapes[round % shapes.size()];
        SearchRun run;
        run.pageNumber = 1;
        // Ranks around 10 give numbers of one and two digits, which a bare number marker
        // also finds inside longer runs of digits.
        run.nextRank = (round % 2 ? 1 : 8) + static_cast<int32_t>(random() % 3);
        run.script.AIncStart = shape[0];
        run.script.AIncEnd = shape[1];
        run.script.ANumberInc = random() % 4 != 0;
        run.script.TagFirst = random() % 3 == 0;
        // An unnumbered marker with empty start and end would be empty, so "|" is used instead.
        if (!run.script.ANumberInc && shape[0].empty() && shape[1].empty())
            run.script.AIncEnd = "|";
        std::string page;
        for (int i = 0, n = static_cast<int>(random() % 60); i < n; ++i) {
            const auto pick = random() % 60;
            if (pick < 20) {
                // Ranks from nextRank-1 to nextRank+4, so pages hold numbers below the first rank
                // and gaps between ranks.
                page += shape[0] + std::to_string(run.nextRank - 1 + random() % 6) + shape[1];
            } else if (pick == 20) {
                page += kItemSeparator;  // a separator the page itself holds
            } else if (pick == 21) {
                page += '\0';
            } else {
                page += alphabet[random() % alphabet.size()];
            }
        }
        SearchRun expected = run;
        bool literalFault = false;
        // This is exactly the case in which CutResultItems must throw; every other round must
        // finish without a fault and match the literal result.
        if (!run.script.ANumberInc &&
            std::string("\n" + kSep).find(run.script.AIncStart + run.script.AIncEnd) !=
                std::string::npos) {
            literalFault = true;  // the literal algorithm would never end
        }
        try {
            CutResultItems(run, page);
            ASSERT_FALSE(literalFault) << page;
        } catch (const ScriptFault&) {
            ASSERT_TRUE(literalFault) << page;
            continue;
        }
        reference::LiteralCutResultItems(expected, page);
        ASSERT_EQ(run.resultItems, expected.resultItems)
            << "page: " << page << " marker: " << shape[0] << "#" << shape[1];
        ASSERT_EQ(run.lastPageText, expected.lastPageText) << page;
    }
}

// Markers holding separator bytes can match across the separators the cut puts in, or
// take part of one away; the cut must still place every separator where the literal
// algorithm does. Pages are made of marker pieces, separator bytes and digits.
TEST(CutResultItems, MatchesTheLiteralAlgorithmWithSeparatorBytesInMarkers) {
    // Unlike the first generator, rounds whose marker holds separator bytes are expected to fault
    // or to match the literal result byte for byte.
    std::mt19937 random(11);
    const std::vector<std::array<std::string, 2>> shapes = {
        {"*", ""},
        {"", "*"},
        {"~", "*"},
        {"*~", "~"},
        {"\n*", ">"},
        {"", "~*~"},
        {"a*", ""},
        {"-", "*"},
        {"*~*~", ""},
        {"", "\n"},
        {"~", ""},
        {"*~*~*~*~*~*~*", "1"},
        {"5", "*"},
        {"*", "-1"},
        {std::string(1, '\0'), "*"},
        {"x", "\n"},
        // Markers holding a whole separator line can remove one and join two numbers.
        {"", "\n" + kSep + "1"},
        {"1\n" + kSep, "2"},
        {"2\n" + kSep + "1", ""}};
    const std::string alphabet("*~*~\n0123456789-ax> \0", 21);
    int compared = 0;
    for (int round = 0; round < 6000; ++round) {
        const auto& shape = shapes[round % shapes.size()];
        SearchRun run;
        run.pageNumber = 1;
        // Rounds cycle through first ranks of -2 to 0, 1 to 3 and 9 to 11.
        run.nextRank = (round % 3 == 0   ? -2
                        : round % 3 == 1 ? 1
                                         : 9) +
                       static_cast<int32_t>(random() % 3);
        run.script.AIncStart = shape[0];
        run.script.AIncEnd = shape[1];
        run.script.ANumberInc = random() % 4 != 0;
        run.script.TagFirst = random() % 3 == 0;
        std::string page;
        for (int i = 0, n = static_cast<int>(random() % 50); i < n; ++i) {
            const int pick = static_cast<int>(random() % 4);
            if (pick == 0) {
                page += shape[0] + std::to_string(run.nextRank + static_cast<int>(random() % 5)) +
                        shape[1];
            } else if (pick == 1) {
                page += std::to_string(run.nextRank + static_cast<int>(random() % 5));
            } else if (random() % 8 == 0) {
                // Whole separator lines appear in about one in eight of the picks that are neither
                // markers nor numbers.
                page += "\n" + kSep;
            } else {
                page += alphabet[random() % alphabet.size()];
            }
        }
        SearchRun expected = run;
        try {
            CutResultItems(run, page);
        } catch (const ScriptFault&) {
            // A fault is accepted only for unnumbered markers.
            ASSERT_FALSE(run.script.ANumberInc) << "a numbered marker cannot match without end";
            continue;  // the literal algorithm would never end
        }
        reference::LiteralCutResultItems(expected, page);
        ASSERT_EQ(run.lastPageText, expected.lastPageText)
            << "page: " << page << " marker: " << shape[0] << "#" << shape[1]
            << " numbered: " << run.script.ANumberInc << " first: " << run.nextRank;
        ASSERT_EQ(run.resultItems, expected.resultItems) << page;
        ++compared;
    }
    // At least 4000 of the 6000 rounds must reach the comparison, so faults cannot let most rounds
    // pass unchecked.
    EXPECT_GT(compared, 4000);
}

// withTagAt puts the tag at a position counted from one. At 100, the tag lies well before size-10,
// so it is removed and put back near the end: still 500 bytes, with the tag found at index 485.
TEST(PreparePageText, FixesTheEndAsStated) {
    const std::string body(500, 'x');
    auto withTagAt = [&](const std::string& tag, size_t position) {
        std::string page = body;
        page.replace(position - 1, tag.size(), tag);
        return page;
    };
    std::string moved = PreparePageText(withTagAt("</html>", 100));
    EXPECT_EQ(moved.size(), 500u);
    EXPECT_EQ(moved.find("</html>"), 485u);

    // The lower-cased search finds </HTML>, but the removal is case-sensitive, so it stays at 99
    // and a second lower-case tag is added, giving 507 bytes.
    std::string capital = PreparePageText(withTagAt("</HTML>", 100));
    EXPECT_EQ(capital.size(), 507u);
    EXPECT_EQ(capital.find("</HTML>"), 99u);
    EXPECT_EQ(capital.find("</html>"), 492u);

    // At 494 the tag is not before size-10 (490), so nothing changes.
    const std::string atEnd = withTagAt("</html>", 494);
    EXPECT_EQ(PreparePageText(atEnd), atEnd);

    // A NUL in front of the tag hides it: a second tag goes in, then the NULs become
    // blanks, the last byte excepted.
    std::string hidden = std::string("ab\0cd</html>", 12) + std::string("\0", 1);
    EXPECT_EQ(PreparePageText(hidden), std::string("ab cd</html></html>") + std::string("\0", 1));
}

TEST(CleanUpPage, RemovesBreaksThenDecodesUpperCaseEscapes) {
    using namespace std::string_literals;
    struct Case {
        std::string page, expected;
    };
    const Case cases[] = {
        {"a\r\nb\tc\n", "abc"},
        {"http%3A%2F%2Fwww%2Eexample%2Ecom", "http://www.example.com"},
        {"%2e%3a%2f stay", "%2e%3a%2f stay"},
        {"%2\nE and %\t3A", ". and :"},
        {"%%2E%2%2F%3", "%.%2/%3"},
        {"a\nb\0c\nd%2E"s, "ab\0c\nd%2E"s},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanUpPage(c.page), c.expected) << c.page;
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

// The page preparation and clean-up as literally stated, on whole-page copies.
std::string LiteralPreparePageText(std::string text) {
    // p counts from one and is 0 when no tag is found. Only when the tag starts more than 10 bytes
    // before the end is it moved. The search is repeated so that the NUL step sees the final
    // position.
    int p = TextFind(TextLower(text), "</html>");
    if (p < static_cast<int>(text.size()) - 10) {
        text = TextReplaceAll(text, "</html>", "");
        text = TextInsert(text, "</html>", static_cast<int>(text.size()) - 7);
        p = TextFind(TextLower(text), "</html>");
    }
    // The NULs become blanks only when no tag could be found, and the last byte is kept.
    if (p == 0)
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '\0') text[i] = ' ';
    return text;
}

std::string LiteralCleanUpPage(std::string text) {
    // Breaks go before decoding, so an escape split by a break still decodes.
    for (const char* gone : {"\n", "\r", "\t"}) text = TextReplaceAll(text, gone, "");
    text = TextReplaceAll(text, "%2E", ".");
    text = TextReplaceAll(text, "%3A", ":");
    return TextReplaceAll(text, "%2F", "/");
}

// Pages long enough for the sixteen-byte scans, built from the pieces the edge rules turn
// on: tags in every letter case, NUL bytes, escapes split by line breaks.
TEST(PageChain, PreparationAndCleanUpMatchTheLiteralStepsOnGeneratedPages) {
    // Each round compares both steps on the same page made of up to 79 pieces.
    std::mt19937 random(11);
    const std::vector<std::string> pieces = {
        "</html>", "</HTML>", "</hTmL>", "</htm", "l>", "<",  "/", std::string("\0", 1), "%2",
        "E",       "%3A",     "%2F",     "\n",    "\r", "\t", "x", "abcdefghijklmnop",   "%"};
    for (int round = 0; round < 4000; ++round) {
        std::string page;
        for (int i = 0, n = static_cast<int>(random() % 80); i < n; ++i)
            page += pieces[random() % pieces.size()];
        ASSERT_EQ(PreparePageText(page), LiteralPreparePageText(page)) << page;
        ASSERT_EQ(CleanUpPage(page), LiteralCleanUpPage(page)) << page;
    }
}

// FindBytes must return the same pointer as memmem, or null when memmem finds nothing, for texts
// of 0 to 69 bytes and needles of 1 to 4.
TEST(PageChain, FindBytesAgreesWithMemmem) {
    std::mt19937 random(5);
    const std::string alphabet = "ab<>\0";
    for (int round = 0; round < 4000; ++round) {
        std::string text, needle;
        for (int i = 0, n = static_cast<int>(random() % 70); i < n; ++i)
            text += alphabet[random() % alphabet.size()];
        for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
            needle += alphabet[random() % alphabet.size()];
        const void* expected = memmem(text.data(), text.size(), needle.data(), needle.size());
        ASSERT_EQ(static_cast<const void*>(FindBytes(text.data(), text.size(), needle)), expected)
            << text << " / " << needle;
    }
}

}  // namespace
}  // namespace ks
