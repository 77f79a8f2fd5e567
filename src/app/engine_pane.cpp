/*
 * Builds the left pane and keeps its engine list in step with a Catalogue: FillCountries loads the
 * country filter, then FillEngineList lists the engines for the filter's current text. A hash of
 * problem reasons keyed by engine name outlives every refill, and each refill or Mark/Clear call
 * repaints matching rows through ShowProblem. Clicks, selection changes and current-row changes in
 * the list all feed the single EngineListTouched signal. Activated links in the label go to
 * LinkOpener, and EngineNotes composes the notes text, with a removal hint in front for user
 * engines.
 */
#include "app/engine_pane.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/link_opener.h"
#include "scripts/catalogue.h"

namespace ks {
namespace {

// Status-bar hints: the pane, its label and the filter share the first, while the list and the
// link each get their own.
const QString kPaneHint =
    "Select a Search Engine you would like to poll with the Search Term/URL combination.  Use "
    "the country filter list to narrow down the number of Search Engines displayed.";
const QString kListHint =
    "Select a Search Engine you would like to poll with the Search Term/URL combination.  Use "
    "Ctrl and/or Shift key for multiple selections.";
const QString kLinkHint =
    "Hyperlink to last selected search engine. Click to open in default browser.";

}  // namespace

QString EngineNotes(const Catalogue& catalogue, const EngineRecord& record) {
    const QString notes = QString::fromStdString(record.Notes);
    // Catalogue engines get their Notes unchanged; only user engines get the lead text.
    if (!catalogue.IsUserEngine(record.script.Name)) return notes;
    const QString name = QString::fromStdString(record.script.Name);
    // The Notes follow after a blank line only when non-empty, so a user engine "Mine" with no
    // notes yields text ending in: remove "Mine".
    return "Your own engine (added with kestrel-scout-cli engine add): listed first, in place "
           "of any catalogue engine of the same name. To remove it: kestrel-scout-cli engine "
           "remove \"" +
           name + "\"" + (notes.isEmpty() ? QString() : "\n\n" + notes);
}

EnginePane::EnginePane(QWidget* parent) : QWidget(parent) {
    setStatusTip(kPaneHint);
    auto* label = new QLabel("Search Engine Filter", this);
    label->setStatusTip(kPaneHint);
    m_countryFilter = new QComboBox(this);
    m_countryFilter->setObjectName("countryFilter");
    m_countryFilter->setStatusTip(kPaneHint);
    m_engineLink = new QLabel(this);
    m_engineLink->setObjectName("engineLink");
    m_engineLink->setStatusTip(kLinkHint);
    m_engineLink->setTextFormat(Qt::RichText);
    m_engineLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Activating the link hands its href to LinkOpener::OpenLink.
    connect(m_engineLink, &QLabel::linkActivated, this,
            [](const QString& target) { LinkOpener::OpenLink(target); });
    m_engineList = new QListWidget(this);
    m_engineList->setObjectName("engineList");
    m_engineList->setStatusTip(kListHint);
    m_engineList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // One user action can fire several of these three signals (a click that changes the selection
    // emits both itemSelectionChanged and clicked), so receivers of EngineListTouched must cope
    // with repeats.
    connect(m_engineList, &QListWidget::itemSelectionChanged, this, &EnginePane::EngineListTouched);
    connect(m_engineList, &QListWidget::clicked, this, &EnginePane::EngineListTouched);
    connect(m_engineList, &QListWidget::currentRowChanged, this, &EnginePane::EngineListTouched);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(label);
    layout->addWidget(m_countryFilter);
    layout->addWidget(m_engineLink);
    // Stretch factor 1 gives all extra height to the list.
    layout->addWidget(m_engineList, 1);
}

void EnginePane::FillCountries(const Catalogue& catalogue) {
    // Blocks currentIndexChanged while the items are cleared and re-added, so listeners never see
    // the half-filled combo; the blocker lifts when the method returns.
    QSignalBlocker block(m_countryFilter);
    m_countryFilter->clear();
    // Row 0 is always the "All" entry, so setting index 0 below makes it the filter's text.
    m_countryFilter->addItem(kAllCountries);
    for (const std::string& country : catalogue.Countries())
        m_countryFilter->addItem(QString::fromStdString(country));
    m_countryFilter->setCurrentIndex(0);
}

void EnginePane::FillEngineList(const Catalogue& catalogue) {
    // Refilling leaves the link, the notes and Go as they were until the next event.
    QSignalBlocker block(m_engineList);
    m_engineList->clear();
    // The filter's current text, "All" or a country name, chooses which names the catalogue
    // returns.
    for (const std::string& name :
         catalogue.EngineNames(m_countryFilter->currentText().toStdString()))
        m_engineList->addItem(QString::fromStdString(name));
    // New items start plain, so marks are reapplied from m_problems, which is keyed by name and
    // survives the refill.
    for (int row = 0; row < m_engineList->count(); ++row) ShowProblem(*m_engineList->item(row));
    // An empty list leaves no current item, so HasFocusedEngine is then false.
    if (m_engineList->count() > 0) m_engineList->setCurrentRow(0);
}

void EnginePane::MarkEngineProblem(const QString& engine, const QString& reason) {
    // Inserting replaces an earlier reason for the same engine. An engine hidden by the filter has
    // no item now; its reason is kept and painted when a refill shows it.
    m_problems.insert(engine, reason);
    for (QListWidgetItem* item : m_engineList->findItems(engine, Qt::MatchExactly))
        ShowProblem(*item);
}

void EnginePane::ClearEngineProblem(const QString& engine) {
    // Removing an engine that has no mark changes nothing in the hash; matching rows are still
    // repainted plain.
    m_problems.remove(engine);
    for (QListWidgetItem* item : m_engineList->findItems(engine, Qt::MatchExactly))
        ShowProblem(*item);
}

void EnginePane::ShowProblem(QListWidgetItem& item) const {
    // A missing name yields an empty reason, which counts as no problem; a default QBrush returns
    // the text to the style's colour.
    const QString reason = m_problems.value(item.text());
    item.setForeground(reason.isEmpty() ? QBrush() : QBrush(Qt::darkRed));
    item.setToolTip(reason.isEmpty() ? QString() : item.text() + ": " + reason);
    // The status tip copies the tooltip, so hovering a red row puts its reason in the status bar.
    item.setStatusTip(item.toolTip());
}

// Checks the current item, not the selection: with extended selection the focused row may be
// unselected.
bool EnginePane::HasFocusedEngine() const { return m_engineList->currentItem() != nullptr; }

QString EnginePane::FocusedEngine() const {
    return HasFocusedEngine() ? m_engineList->currentItem()->text() : QString();
}

// Walking the rows gives list order whatever order the user selected them in.
QStringList EnginePane::SelectedEngines() const {
    QStringList names;
    for (int row = 0; row < m_engineList->count(); ++row) {
        if (m_engineList->item(row)->isSelected()) names.append(m_engineList->item(row)->text());
    }
    return names;
}

void EnginePane::ShowEngineLink(const QString& homePage, const QString& name) {
    // Rich-text anchor whose href is homePage; clicking it emits linkActivated with that value.
    m_engineLink->setText("<a href=\"" + homePage + "\">" + name + "</a>");
}

}  // namespace ks
