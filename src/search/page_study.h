#pragma once

#include <string>
#include <vector>

#include "search/expected_results.h"

namespace ks {

// A saved page as a learner sees it: its text as the page chain cleans it up before the
// cut, and where its expected results' links stand.
struct PageStudy {
    std::string name;
    std::string cleaned;
    std::vector<ExpectedResult> expected;  // rank 1 on
    // Per expected result: its first link behind the previous result's one, every address
    // by which the page links it, and whether its host stands for the engine itself (a
    // redirect that hides the target), so that only its link can place it.
    std::vector<PageLink> anchors;
    std::vector<std::vector<std::string>> linkTexts;
    std::vector<bool> opaque;
};

// Runs the page's bytes through the chain's fetch and clean-up and finds the expected
// results' links. Throws Error naming the page and the first result it does not link.
PageStudy StudyPage(const std::string& name, std::string bytes,
                    const std::vector<std::string>& expected);

// Whether items cut from the page put every expected result at its rank: the first item
// holding its link is the one of its rank, or a search for its host with Any Match finds
// it among the expected ranks exactly where results of that host are expected.
struct CutCheck {
    bool ok = false;
    int hostsPlaced = 0;  // expected results a search for their host finds at their rank
};

CutCheck CheckCut(const PageStudy& page, const std::vector<std::string>& items);

}  // namespace ks
