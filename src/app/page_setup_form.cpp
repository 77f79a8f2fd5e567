/*
 * Builds the Page Setup dialog as groups of controls. Each control is bound to one PrintSettings
 * member through a reader and a writer lambda kept in two parallel lists. SetSettings stores a
 * base copy and pushes every value into the controls. Settings starts from that base and pulls
 * every bound value back, so members without a control keep their values. The Load and Save
 * buttons ask for a file, or take a preset answer, and go through LoadPrintSettings and
 * SavePrintSettings. RunPageSetup shows the dialog modally and keeps its values only on OK.
 */
#include "app/page_setup_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "app/error_box.h"
#include "platform/errors.h"

namespace ks {
namespace {

// A one-shot preset for AskFile: the file name, and whether the INI filter counts as chosen. It
// sits at namespace scope and is shared by every form.
std::optional<std::pair<QString, bool>> g_nextFile;

// The selected filter is compared with this text to tell whether the INI filter was chosen.
const char* const kIniFilter = "INI files (*.ini)";
const char* const kAllFilter = "All files (*.*)";

// Settings members bound to controls, so reading and writing stay one list.
template <typename Control, typename Value, typename Get, typename Set>
void Bind(std::vector<std::function<void(PrintSettings&)>>& readers,
          std::vector<std::function<void(const PrintSettings&)>>& writers, Control* control,
          Value PrintSettings::*member, Get get, Set set) {
    // Both lambdas capture the control and the member pointer by value. The controls belong to the
    // dialog, so the lists are usable only while the form lives.
    readers.push_back([=](PrintSettings& s) { s.*member = get(control); });
    writers.push_back([=](const PrintSettings& s) { set(control, s.*member); });
}

}  // namespace

PageSetupForm::PageSetupForm(const PrintSettings& settings, QWidget* owner) : QDialog(owner) {
    setObjectName("PageSetupForm");
    setWindowTitle("Page Setup");
    auto* grid = new QGridLayout(this);
    // Works with either layout that AddGroup installs, because addWidget exists on both.
    const auto check = [&](QGroupBox* group, const QString& text, bool PrintSettings::*member) {
        auto* box = new QCheckBox(text, group);
        group->layout()->addWidget(box);
        Bind(
            m_readers, m_writers, box, member, [](QCheckBox* b) { return b->isChecked(); },
            [](QCheckBox* b, bool v) { b->setChecked(v); });
    };
    const auto line = [&](QGroupBox* group, const QString& label,
                          std::string PrintSettings::*member) {
        auto* edit = new QLineEdit(group);
        // The static_cast holds only for groups that AddGroup gave a QFormLayout: Fonts, Title,
        // Page numbers, Margins and Spacing. line, length and font must stay on those groups.
        static_cast<QFormLayout*>(group->layout())->addRow(label, edit);
        Bind(
            m_readers, m_writers, edit, member,
            [](QLineEdit* e) { return e->text().toStdString(); },
            [](QLineEdit* e, const std::string& v) { e->setText(QString::fromStdString(v)); });
    };
    // Lengths are held in tenths of a millimetre; margins are shown in inches.
    const auto length = [&](QGroupBox* group, const QString& label, int PrintSettings::*member,
                            bool inches) {
        auto* spin = new QDoubleSpinBox(group);
        // Margins run from 0 to 10 inches with 3 decimals. Spacing runs from 0 to 2540 tenths of a
        // millimetre. The spin box clamps a stored value that falls outside its range, so Settings
        // then returns the clamped number.
        spin->setRange(0, inches ? 10 : 2540);
        spin->setDecimals(inches ? 3 : 0);
        static_cast<QFormLayout*>(group->layout())->addRow(label, spin);
        const double factor = inches ? 254.0 : 1.0;
        Bind(
            m_readers, m_writers, spin, member,
            [factor](QDoubleSpinBox* s) { return static_cast<int>(s->value() * factor + 0.5); },
            [factor](QDoubleSpinBox* s, int v) { s->setValue(v / factor); });
    };
    const auto font = [&](QGroupBox* group, const QString& label,
                          PrintFont PrintSettings::*member) {
        auto* family = new QLineEdit(group);
        auto* height = new QSpinBox(group);
        // A stored pixel height of 0 or above 200 is clamped into this range when shown.
        height->setRange(1, 200);
        auto* bold = new QCheckBox("Bold", group);
        auto* italic = new QCheckBox("Italic", group);
        auto* row = new QHBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{family, height, bold, italic})
            row->addWidget(w);
        static_cast<QFormLayout*>(group->layout())->addRow(label, row);
        m_readers.push_back([=](PrintSettings& s) {
            // Brace initialisation fills the PrintFont members in declaration order, which must be
            // family, height, bold, italic.
            s.*member = {family->text().toStdString(), height->value(), bold->isChecked(),
                         italic->isChecked()};
        });
        m_writers.push_back([=](const PrintSettings& s) {
            family->setText(QString::fromStdString((s.*member).family));
            height->setValue((s.*member).pixelHeight);
            bold->setChecked((s.*member).bold);
            italic->setChecked((s.*member).italic);
        });
    };

    QGroupBox* borders = AddGroup("Borders");
    check(borders, "&Single lines around every cell", &PrintSettings::borders);
    QGroupBox* general = AddGroup("General");
    check(general, "&Centre on page", &PrintSettings::centred);
    check(general, "&Repeat header row", &PrintSettings::repeatHeaderRow);
    check(general, "&Fit to page width", &PrintSettings::fitToPageWidth);
    check(general, "&Auto size columns", &PrintSettings::autoSizeColumns);
    check(general, "Row &bands", &PrintSettings::rowBands);
    check(general, "&Graphics", &PrintSettings::graphics);
    QGroupBox* fonts = AddGroup("Fonts");
    font(fonts, "Table:", &PrintSettings::tableFont);
    font(fonts, "Header:", &PrintSettings::headerFont);
    font(fonts, "Footer:", &PrintSettings::footerFont);
    QGroupBox* dateTime = AddGroup("Date and time");
    check(dateTime, "Print &date", &PrintSettings::printDate);
    check(dateTime, "Print &time", &PrintSettings::printTime);
    QGroupBox* title = AddGroup("Title");
    line(title, "Title:", &PrintSettings::title);
    QGroupBox* pages = AddGroup("Page numbers");
    check(pages, "Print page &number", &PrintSettings::printPageNumber);
    line(pages, "Separator:", &PrintSettings::pageNumberSeparator);
    QGroupBox* margins = AddGroup("Margins");
    length(margins, "Left (in):", &PrintSettings::leftMargin, true);
    length(margins, "Right (in):", &PrintSettings::rightMargin, true);
    length(margins, "Header (in):", &PrintSettings::headerHeight, true);
    length(margins, "Footer (in):", &PrintSettings::footerHeight, true);
    QGroupBox* spacing = AddGroup("Spacing");
    length(spacing, "Columns:", &PrintSettings::columnSpacing, false);
    length(spacing, "Rows:", &PrintSettings::rowSpacing, false);
    length(spacing, "Title:", &PrintSettings::titleSpacing, false);
    QGroupBox* orientation = AddGroup("Orientation");
    auto* portrait = new QRadioButton("&Portrait", orientation);
    auto* landscape = new QRadioButton("&Landscape", orientation);
    orientation->layout()->addWidget(portrait);
    orientation->layout()->addWidget(landscape);
    // Only the landscape button is bound. Both radio buttons share the group as parent, so they
    // are exclusive, and false checks portrait instead.
    Bind(
        m_readers, m_writers, landscape, &PrintSettings::landscape,
        [](QRadioButton* b) { return b->isChecked(); },
        [portrait](QRadioButton* b, bool v) { (v ? b : portrait)->setChecked(true); });
    QGroupBox* saving = AddGroup("Saving settings");
    auto* load = new QPushButton("&Load settings", saving);
    auto* save = new QPushButton("&Save settings", saving);
    saving->layout()->addWidget(load);
    saving->layout()->addWidget(save);
    connect(load, &QPushButton::clicked, this, &PageSetupForm::LoadSettingsClick);
    connect(save, &QPushButton::clicked, this, &PageSetupForm::SaveSettingsClick);

    // Groups are placed two per row in the order they were added. With ten groups the OK/Cancel
    // box lands on row (10 + 1) / 2 = 5 and spans both columns. An odd count such as nine also
    // gives row 5, below the last half-filled row.
    for (size_t i = 0; i < m_groups.size(); ++i)
        grid->addWidget(m_groups[i], static_cast<int>(i) / 2, static_cast<int>(i) % 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, static_cast<int>(m_groups.size() + 1) / 2, 0, 1, 2);
    // Runs last, after every reader and writer has been registered.
    SetSettings(settings);
}

QGroupBox* PageSetupForm::AddGroup(const QString& title) {
    auto* group = new QGroupBox(title, this);
    // The layout depends on the title. The listed groups stack their controls vertically and all
    // others get label rows. The new layout installs itself on the group through its parent
    // argument.
    const bool form = title != "Borders" && title != "General" && title != "Date and time" &&
                      title != "Orientation" && title != "Saving settings";
    if (form) {
        new QFormLayout(group);
    } else {
        new QVBoxLayout(group);
    }
    m_groups.push_back(group);
    return group;
}

// Returns the first group with that exact title, or nullptr when none matches.
QGroupBox* PageSetupForm::Group(const QString& title) const {
    for (QGroupBox* group : m_groups)
        if (group->title() == title) return group;
    return nullptr;
}

PrintSettings PageSetupForm::Settings() const {
    // Starting from the base copy keeps the members that no control edits.
    PrintSettings settings = m_base;
    for (const auto& read : m_readers) read(settings);
    return settings;
}

void PageSetupForm::SetSettings(const PrintSettings& settings) {
    m_base = settings;
    for (const auto& write : m_writers) write(settings);
}

// A preset answer is used once. Otherwise a file dialog opens with the INI filter preselected, and
// the flag records whether it was still chosen. A cancelled dialog gives an empty name, which
// makes both callers stop. Otherwise the name and the flag go to PrintSettingsFileName.
QString PageSetupForm::AskFile(bool save) {
    std::pair<QString, bool> answer;
    if (g_nextFile) {
        answer = *g_nextFile;
        g_nextFile.reset();
    } else {
        const QString filters = QString(kIniFilter) + ";;" + kAllFilter;
        QString selected = kIniFilter;
        answer.first =
            save ? QFileDialog::getSaveFileName(this, "Save settings", {}, filters, &selected)
                 : QFileDialog::getOpenFileName(this, "Load settings", {}, filters, &selected);
        answer.second = selected == kIniFilter;
    }
    if (answer.first.isEmpty()) return {};
    return QString::fromStdString(PrintSettingsFileName(answer.first.toStdString(), answer.second));
}

void PageSetupForm::LoadSettingsClick() {
    const QString file = AskFile(false);
    if (file.isEmpty()) return;
    try {
        // The dialog's current values are passed in along with the file. Only Error is caught and
        // shown, and other exceptions pass on.
        SetSettings(LoadPrintSettings(file.toStdString(), Settings()));
    } catch (const Error& e) {
        ErrorBox::Show(this, e.what());
    }
}

void PageSetupForm::SaveSettingsClick() {
    const QString file = AskFile(true);
    if (file.isEmpty()) return;
    try {
        SavePrintSettings(Settings(), file.toStdString());
    } catch (const Error& e) {
        ErrorBox::Show(this, e.what());
    }
}

void PageSetupForm::SetNextFileAnswer(std::optional<std::pair<QString, bool>> answer) {
    g_nextFile = std::move(answer);
}

bool RunPageSetup(PrintSettings& settings, QWidget* owner) {
    // The copy restores the caller's settings on Cancel. The function returns true only when OK
    // closed the dialog.
    const PrintSettings kept = settings;
    PageSetupForm form(settings, owner);
    const bool confirmed = form.exec() == QDialog::Accepted;
    settings = confirmed ? form.Settings() : kept;
    return confirmed;
}

}  // namespace ks
