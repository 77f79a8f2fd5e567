// The application object: an error escaping a handler is shown in the error box and the
// program goes on; and the two input boxes take text dropped from other programs.
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "app/error_box.h"
#include "app/history_combo.h"
#include "app/scout_application.h"
#include "platform/errors.h"

namespace ks::test {

// A Qt Test object whose private slots are each a test case; main creates the program's own
// application object first, so every event here goes through its handling.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void anErrorInAHandlerIsShownAndTheProgramGoesOn() {
        // While recording, the messages the error box would show are collected for Recorded();
        // recording is turned off at the end so later tests are unaffected.
        ErrorBox::SetRecording(true);
        QObject target;
        int handled = 0;
        // The handler counts each call before it throws, so handled reaching 2 proves the second
        // call still ran after the first one threw.
        QObject::connect(&target, &QObject::objectNameChanged, [&] {
            ++handled;
            throw Error("Failed to set data for 'ExeFolder'");
        });
        // Both name changes are queued, so they run from the event loop, where the thrown Error
        // must be caught without ending the program; QTRY_COMPARE keeps that loop running until
        // both have run.
        QMetaObject::invokeMethod(
            &target, [&] { target.setObjectName("a"); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            &target, [&] { target.setObjectName("b"); }, Qt::QueuedConnection);
        QTRY_COMPARE(handled, 2);
        // One message per throw, in order, with the Error's text unchanged.
        QCOMPARE(ErrorBox::Recorded(), QStringList({"Failed to set data for 'ExeFolder'",
                                                    "Failed to set data for 'ExeFolder'"}));
        ErrorBox::SetRecording(false);
    }

    void droppedTextReplacesTheBoxTextForItsAcceptedEffects() {
        struct Case {
            const char* name;
            Qt::DropActions accepted;
            Qt::DropActions offered;
            bool taken;
        } cases[] = {
            {"term box, copy", Qt::CopyAction, Qt::CopyAction, true},
            {"term box, link only", Qt::CopyAction, Qt::LinkAction, false},
            {"URL box, link only", Qt::CopyAction | Qt::LinkAction, Qt::LinkAction, true},
            {"URL box, move only", Qt::CopyAction | Qt::LinkAction, Qt::MoveAction, false},
        };
        for (const Case& c : cases) {
            // The box is built with the drop actions it accepts: copy alone for the term box, copy
            // or link for the URL box.
            HistoryCombo box(c.accepted);
            box.setEditText("old text");
            QMimeData data;
            data.setText("fox.test");
            QLineEdit* edit = box.lineEdit();
            // The events go to the line edit inside the combo, the widget that text is actually
            // dropped on.
            QDragEnterEvent enter(QPoint(5, 5), c.offered, &data, Qt::LeftButton, {});
            QApplication::sendEvent(edit, &enter);
            QVERIFY2(enter.isAccepted() == c.taken, c.name);
            // A refused drag enter means no drop follows, so only accepted cases go on to the text
            // check.
            if (!c.taken) continue;
            QDropEvent drop(QPointF(5, 5), c.offered, &data, Qt::LeftButton, {});
            QApplication::sendEvent(edit, &drop);
            // The dropped text replaces "old text" entirely rather than being inserted into it.
            QVERIFY2(box.currentText() == "fox.test", c.name);
        }
    }
};

}  // namespace ks::test

// ScoutApplication has to exist before any widget is made; qExec then runs the private slots in
// order.
int main(int argc, char** argv) {
    ks::ScoutApplication app(argc, argv);
    ks::test::ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
