/*
 * Tests the startup check for the script catalogue file SE3.DAT in a data folder. The offer text
 * must embed the support address with its markup escaped. The check must run the unattended update
 * only after the user accepts. When that update still leaves no catalogue, the check shows a
 * second warning and terminates. The message box, update and terminate steps are stubbed with
 * lambdas that record what they were asked to do.
 */
#include "update/presence_check.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace ks {
namespace {

TEST(PresenceCheck, OfferTextCarriesTheSupportLink) {
    // The expected markup must match byte for byte, including the address inside the mailto link.
    EXPECT_EQ(ScriptsNeededText("help@quorvane.test"),
              "<P align=\"center\">Kestrel Scout will need search engine scripts to continue."
              "<BR>These scripts are frequently updated to adjust to changes in specific search "
              "engines.<BR>If you have questions regarding security, contact <a "
              "href=\"mailto:help@quorvane.test\">Support</a><BR>Click \"OK\" to continue.</P>");
    // A setting cannot bring markup into the message.
    EXPECT_NE(ScriptsNeededText("a\"><b>x@y").find("mailto:a&quot;&gt;&lt;b&gt;x@y\""),
              std::string::npos);
}

TEST(PresenceCheck, OffersTheUpdateOnlyWhenTheCatalogueIsMissing) {
    struct Case {
        const char* name;
        bool present;         // SE3.DAT is there at the start
        int answer;           // to the offer
        bool updateInstalls;  // the unattended update brings SE3.DAT
        bool result;
        std::vector<std::string> captions;  // of the messages shown, in order
        bool updateRun;
        bool terminated;
    };
    // An answer of 1 accepts the offer and 2 declines it. In the Cancel case the update would
    // install the catalogue, but it must never run.
    const Case cases[] = {
        {"present", true, 1, false, true, {}, false, false},
        {"missing, Cancel", false, 2, true, false, {"Warning"}, false, false},
        {"missing, OK, installed", false, 1, true, true, {"Warning"}, true, false},
        {"missing, OK, still missing",
         false,
         1,
         false,
         false,
         {"Warning", "Script File Warning"},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so a catalogue written by one case's update cannot make
        // the next case start with a catalogue.
        test::TempDir data;
        if (c.present) test::WriteFile(data / "SE3.DAT", "catalogue");
        std::vector<std::string> captions;
        std::vector<int> modes;
        std::vector<std::string> texts;
        bool updateRun = false;
        bool terminated = false;
        PresenceCheckSteps steps;
        // Records each message's mode, caption and text, and returns the case's fixed answer for
        // every message shown.
        steps.showMessage = [&](int mode, const std::string& caption, const std::string& text) {
            modes.push_back(mode);
            captions.push_back(caption);
            texts.push_back(text);
            return c.answer;
        };
        steps.runUnattendedUpdate = [&] {
            updateRun = true;
            // The update stub creates SE3.DAT only in the cases where the update is meant to
            // succeed; the check must look at the folder again afterwards.
            if (c.updateInstalls) test::WriteFile(data / "SE3.DAT", "new catalogue");
        };
        steps.terminate = [&] { terminated = true; };

        EXPECT_EQ(CheckScriptPresence(data.Path(), "help@quorvane.test", steps), c.result);
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(updateRun, c.updateRun);
        EXPECT_EQ(terminated, c.terminated);
        if (!captions.empty()) {
            // The offer is shown with mode 1, and the final warning with mode 0.
            EXPECT_EQ(modes[0], 1);
            EXPECT_EQ(texts[0], ScriptsNeededText("help@quorvane.test"));
        }
        if (captions.size() == 2) {
            EXPECT_EQ(modes[1], 0);
            EXPECT_EQ(texts[1],
                      "<P align=\"center\">Script file was not downloaded.<BR>Kestrel Scout "
                      "cannot operate without this file.<BR>If you wish to use Kestrel Scout, "
                      "restart and download on the prompt.</P>");
        }
    }
}

}  // namespace
}  // namespace ks
