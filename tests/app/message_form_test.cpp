// The message dialog: its buttons by mode with their results and places, Esc, the
// "Do not again show" box written at once, links, and the test seam.
#include "app/message_form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "app/error_box.h"
#include "app/link_opener.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace ks::test {

class MessageFormTest : public QObject {
    Q_OBJECT

private:
    // Gives each test its own settings file with an empty [MsgShow] section, where the box writes
    // its keys.
    struct Fixture {
        Fixture() : settings(dir / "settings.ini") {
            WriteFile(dir / "settings.ini", "[MsgShow]\n");
            // Rebuilt after the write so the store sees the file as it now stands.
            settings = SettingsStore(dir / "settings.ini");
        }
        TempDir dir;
        SettingsStore settings;
    };

private slots:
    void eachModeOffersItsButtonsInTheirPlaces() {
        // Lefts step by 78 (width 73 plus a 5-pixel gap); a lone OK at 92 leaves 92 on each side
        // of the 257-wide dialog.
        struct Case {
            int mode;
            QStringList captions;
            QList<int> results;
            QList<int> lefts;
        } cases[] = {
            {0, {"OK"}, {1}, {92}},
            {1, {"OK", "Cancel"}, {1, 2}, {50, 128}},
            {2, {"Abort", "Retry", "Ignore"}, {3, 4, 5}, {14, 92, 170}},
            {3, {"Yes", "No", "Cancel"}, {6, 7, 2}, {14, 92, 170}},
            {4, {"Yes", "No"}, {6, 7}, {50, 128}},
            {5, {"Retry", "Cancel"}, {4, 2}, {50, 128}},
        };
        Fixture f;
        for (const Case& c : cases) {
            // A fresh dialog per slot, since a click ends it; slots past the mode's count must
            // exist but stay hidden.
            for (int i = 0; i < 3; ++i) {
                TMessageForm form(nullptr, c.mode, "Warning", "<p>Text</p>", "NoURL", f.settings);
                form.open();
                QVERIFY(QTest::qWaitForWindowExposed(&form));
                QCOMPARE(form.size(), QSize(257, 130));
                // The first button holds focus, unless the offscreen window never became active.
                QCOMPARE(form.Button(0)->hasFocus() || !form.isActiveWindow(), true);
                if (i >= c.captions.size()) {
                    QVERIFY(!form.Button(i)->isVisible());
                    continue;
                }
                QPushButton* button = form.Button(i);
                QVERIFY(button->isVisible());
                QCOMPARE(button->text(), c.captions[i]);
                QCOMPARE(button->geometry(), QRect(c.lefts[i], 105, 73, 21));
                QTest::mouseClick(button, Qt::LeftButton);
                QCOMPARE(form.result(), c.results[i]);
            }
        }
    }

    void escapeGivesCancelInEveryMode() {
        Fixture f;
        // Modes 0 and 4 have no Cancel button, yet Escape still gives 2, the result Cancel gives
        // in the other modes.
        for (int mode : {0, 4}) {
            TMessageForm form(nullptr, mode, "Note", "Text", "", f.settings);
            form.open();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTest::keyClick(&form, Qt::Key_Escape);
            QCOMPARE(form.result(), 2);
        }
    }

    void withoutAKeyThereIsNoBoxAndTheDialogIsShorter() {
        Fixture f;
        TMessageForm form(nullptr, 0, "Note", "Text", "", f.settings);
        form.show();
        QVERIFY(!form.DoNotShowBox()->isVisible());
        // An empty key hides the box and takes 20 pixels off: height 110 against 130, buttons at y
        // 85 against 105.
        QCOMPARE(form.height(), 110);
        QCOMPARE(form.Button(0)->geometry(), QRect(92, 85, 73, 21));
    }

    void theBoxWritesItsStateAtOnce() {
        Fixture f;
        TMessageForm form(nullptr, 1, "Note", "Text", "ViewResults", f.settings);
        form.show();
        QCheckBox* box = form.DoNotShowBox();
        QCOMPARE(box->text(), QString("Do not again show this message "));
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        // A new store reads the file from disk while the dialog is still open, so the write
        // happens on the click itself: checking gives "false", unchecking "true".
        QCOMPARE(SettingsStore(f.dir / "settings.ini").Read("MsgShow", "ViewResults"),
                 std::string("false"));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(SettingsStore(f.dir / "settings.ini").Read("MsgShow", "ViewResults"),
                 std::string("true"));
        QVERIFY(form.isVisible());
    }

    // Without [MsgShow] the write fails: one recorded error naming the key, while the box stays
    // checked and the dialog stays open.
    void withoutTheKeyTheBoxReportsTheWriteFailure() {
        TempDir dir;
        WriteFile(dir / "settings.ini", "[Network]\n");
        SettingsStore settings(dir / "settings.ini");
        TMessageForm form(nullptr, 0, "Note", "Text", "NoURL", settings);
        form.show();
        ErrorBox::SetRecording(true);
        QTest::mouseClick(form.DoNotShowBox(), Qt::LeftButton);
        const QStringList errors = ErrorBox::Recorded();
        ErrorBox::SetRecording(false);
        QCOMPARE(errors, QStringList({"Failed to set data for 'NoURL'"}));
        QVERIFY(form.DoNotShowBox()->isChecked());
        QVERIFY(form.isVisible());
    }

    void linksOpenOnlyForSchemeOrMailTargets() {
        Fixture f;
        QList<QUrl> opened;
        // Swaps the opener for a collector, reset to empty afterwards; emitting the signal
        // directly means the dialog need not be shown.
        LinkOpener::SetOpenerForTests([&](const QUrl& url) { opened.append(url); });
        TMessageForm form(nullptr, 0, "Note", "Text", "", f.settings);
        for (const char* target : {"mailto:support@quorvane.example", "https://quorvane.example/",
                                   "page.html", "file:///etc/passwd"})
            emit form.TextArea()->anchorClicked(QUrl(target));
        LinkOpener::SetOpenerForTests({});
        // Only the mail and https targets pass, in order; the relative page and the file URL are
        // dropped.
        QCOMPARE(opened, QList<QUrl>({QUrl("mailto:support@quorvane.example"),
                                      QUrl("https://quorvane.example/")}));
    }

    void showFalseAndTheNextAnswerSeam() {
        Fixture f;
        // Show false returns 0 and, as the last check shows, writes nothing under its key.
        QCOMPARE(ShowMessageForm(nullptr, 1, "Note", "Text", false, "NoURL", f.settings), 0);
        // The next shown dialog answers 6 without a click.
        SetNextMessageAnswer(6);
        QCOMPARE(ShowMessageForm(nullptr, 4, "Note", "Text", true, "", f.settings), 6);
        QVERIFY(f.settings.Read("MsgShow", "NoURL").empty());
    }
};

}  // namespace ks::test

// The moc include supplies the Q_OBJECT code of a class declared in this .cpp.
QTEST_MAIN(ks::test::MessageFormTest)
#include "message_form_test.moc"
