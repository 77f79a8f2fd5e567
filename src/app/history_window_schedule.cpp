// The window's schedule: `track run` on this window's list every N hours or days, set and
// removed through the same code as `track schedule`.
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <optional>

#include "app/error_box.h"
#include "app/history_window.h"
#include "tracking/schedule_install.h"

namespace ks {
namespace {

constexpr int64_t kHour = 3600;

// The command line program that ships next to the window's program runs the schedule.
std::vector<std::string> RunCommand(const std::filesystem::path& db) {
    // The job runs the command-line program that sits in the application's own directory. The
    // database path is made absolute so the job does not depend on the working directory.
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath("kestrel-scout-cli");
    return {cli.toStdString(), "track", "run", "--db", std::filesystem::absolute(db).string()};
}

QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Added to every text `UnscheduleRuns` returns.
const char* const kCrontabStays =
    "A crontab line, if you added one, stays until you remove it (crontab -e).";

// The interval the user picks, or none when they cancel; `remove` is set when they ask for
// the schedule to go instead.
std::optional<int64_t> AskInterval(QWidget* parent, bool& remove) {
    // A stack dialog: its widgets are its children and go with it.
    QDialog dialog(parent);
    dialog.setObjectName("scheduleDialog");
    dialog.setWindowTitle("Schedule");
    auto* count = new QSpinBox(&dialog);
    count->setObjectName("scheduleCount");
    count->setRange(1, 999);
    // The default is 6 of the first unit, hours.
    count->setValue(6);
    auto* unit = new QComboBox(&dialog);
    unit->setObjectName("scheduleUnit");
    // Each unit carries its length in seconds as 64-bit, so 999 days gives 86,313,600 without
    // overflow.
    unit->addItem("hours", QVariant::fromValue<qint64>(kHour));
    unit->addItem("days", QVariant::fromValue<qint64>(24 * kHour));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("&Schedule");
    QPushButton* removeButton =
        buttons->addButton("&Remove Schedule", QDialogButtonBox::DestructiveRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(removeButton, &QPushButton::clicked, &dialog, [&] {
        remove = true;
        dialog.accept();
    });
    auto* layout = new QFormLayout(&dialog);
    auto* every = new QHBoxLayout;
    every->addWidget(count);
    every->addWidget(unit);
    layout->addRow("Run the list every:", every);
    layout->addRow(buttons);
    // Cleared before `exec`, so Cancel or Schedule leaves it false.
    remove = false;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // 6 hours gives 6 × 3600 = 21,600 seconds. The caller ignores this value when `remove` is set.
    return count->value() * unit->currentData().toLongLong();
}

}  // namespace

QString HistoryWindow::ScheduleRuns(int64_t seconds) {
    // Returns either a crontab line for the user to add or the timer that was installed.
    const ScheduleChange change = InstallSchedule(RunCommand(m_db.File()), seconds, 0);
    if (change.way == ScheduleChange::Way::CrontabLine)
        return "No systemd user instance here: add this line with crontab -e:\n\n" +
               QString::fromStdString(change.crontabLine);
    return "Scheduled: " + Path(change.timer);
}

QString HistoryWindow::UnscheduleRuns() {
    const ScheduleChange change = RemoveSchedule();
    // Any result other than Removed is reported as no timer being scheduled.
    const QString done = change.way == ScheduleChange::Way::Removed
                             ? "Removed " + Path(change.timer) + "."
                             : QString("No systemd timer was scheduled.");
    return done + "\n" + kCrontabStays;
}

void HistoryWindow::AskAndSchedule() {
    bool remove = false;
    const std::optional<int64_t> seconds = AskInterval(this, remove);
    // Cancel returns here with nothing changed.
    if (!seconds) return;
    try {
        // Errors thrown while scheduling or removing reach the error box and no message box
        // appears.
        QMessageBox box(QMessageBox::Information, "Schedule",
                        remove ? UnscheduleRuns() : ScheduleRuns(*seconds), QMessageBox::Ok, this);
        // Lets the user select the text and copy the crontab line.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);  // the crontab line to copy
        box.exec();
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

}  // namespace ks
