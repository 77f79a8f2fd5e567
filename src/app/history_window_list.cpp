// The rank history window's list: the rows, the chart of the selected ones, the alerts,
// and adding and removing items.
#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QTableView>
#include <set>

#include "app/error_box.h"
#include "app/history_table_model.h"
#include "app/history_window.h"
#include "app/rank_chart.h"
#include "app/track_dialog.h"
#include "search/run_session.h"
#include "tracking/alerts.h"
#include "tracking/tracking_settings.h"

namespace ks {
namespace {

// An absent rank reads "not found".
QString RankWord(const std::optional<int32_t>& rank) {
    return rank ? QString::number(*rank) : QString("not found");
}

// "not-read" and "url-changed" get their own wording. Any other kind is shown by name with both
// ranks, so kind "x" from 3 to absent reads "x (3 → not found)".
QString AlertText(const Alert& alert) {
    QString text =
        QString::fromStdString(alert.term + " / " + alert.site + " / " + alert.engine) + ": ";
    if (alert.kind == "not-read")
        return text + QString("not read %1 times in a row").arg(alert.unread);
    if (alert.kind == "url-changed")
        return text + QString::fromStdString("ranking address changed from " + alert.urlBefore +
                                             " to " + alert.urlAfter);
    return text + QString::fromStdString(alert.kind) + " (" + RankWord(alert.before) +
           QString::fromUtf8(" \u2192 ") + RankWord(alert.after) + ")";
}

}  // namespace

void HistoryWindow::Reload() {
    // Rows come first: `UpdateChart` reads the selection and `UpdateCommands` counts the rows.
    m_model->SetRows(LoadHistoryRows(m_db));
    ShowAlerts();
    UpdateChart();
    UpdateCommands();
}

void HistoryWindow::ShowAlerts() {
    m_alerts->clear();
    // Only the latest run's alerts are listed; with no run at all the list stays empty, without
    // "None".
    const std::vector<RunRecord> last = m_db.Runs(1);
    if (last.empty()) return;
    AlertRules rules;
    // When the settings cannot be read, the error is listed and the default rules are used.
    try {
        const TrackingSettings settings = ReadTrackingSettings(m_session.Settings());
        rules = {settings.alertRankMove, settings.alertUnreadRuns};
    } catch (const std::exception& error) {
        m_alerts->addItem(QString::fromUtf8(error.what()));
    }
    for (const Alert& alert : FindAlerts(m_db, rules, last.front().started))
        m_alerts->addItem(AlertText(alert));
    // "None" appears only when there was neither an alert nor a settings error.
    if (m_alerts->count() == 0) m_alerts->addItem("None");
}

std::vector<TrackItem> HistoryWindow::SelectedItems() const {
    std::vector<TrackItem> items;
    // Selected rows come in selection order and as proxy indexes; sorting by proxy row gives the
    // shown order, and `mapToSource` finds each model row.
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
        items.push_back(m_model->Row(m_filter->mapToSource(row).row()).item);
    return items;
}

void HistoryWindow::SetRangeDays(int days) {
    // A value the box offers, other than its current one, is routed through the box so the box and
    // the chart agree. A value it lacks (index -1) is applied directly and leaves the box as it
    // is.
    const int index = m_range->findData(days);
    if (index >= 0 && index != m_range->currentIndex()) {
        // This time the index matches, so the call goes past this branch and applies the value.
        m_range->setCurrentIndex(index);  // comes back here through the box's signal
        return;
    }
    m_rangeDays = days;
    UpdateChart();
}

void HistoryWindow::UpdateChart() {
    const std::vector<TrackItem> items = SelectedItems();
    const double now = double(QDateTime::currentSecsSinceEpoch());
    // 30 days gives now minus 2,592,000 seconds; 0 days gives 0, no lower bound.
    const std::time_t since = m_rangeDays > 0 ? std::time_t(now) - m_rangeDays * 86400 : 0;
    std::set<std::string> terms;
    // Counts distinct term/site pairs. The newline keeps "ab"+"c" and "a"+"bc" apart.
    for (const TrackItem& item : items) terms.insert(item.term + "\n" + item.site);
    std::vector<RankLine> lines;
    // The chart's depth is the largest depth of the selected items, and at least 1.
    int depth = 1;
    for (const TrackItem& item : items) {
        // One line per engine; the term and site join the name when several are shown.
        const QString name =
            terms.size() > 1
                ? QString::fromStdString(item.engine + ": " + item.term + " / " + item.site)
                : QString::fromStdString(item.engine);
        lines.push_back(BuildRankLine(
            name, m_db.History({item.term, item.site, item.engine, since}), item.depth));
        depth = std::max(depth, item.depth);
    }
    // The chart takes milliseconds; a start of 0 means the whole history is shown.
    m_chart->SetLines(lines, depth, since > 0 ? double(since) * 1000 : 0, now * 1000);
}

void HistoryWindow::AddItems(const std::vector<TrackItem>& items) {
    // Each added item is then read back as listed and its row is replaced or added, without a full
    // reload. Items the database does not list are skipped.
    m_db.AddItems(items);
    for (const TrackItem& item : items) {
        const std::optional<TrackItem> listed = m_db.ListedItem(item.term, item.site, item.engine);
        if (listed) m_model->UpdateRow(LoadHistoryRow(m_db, *listed));
    }
    UpdateCommands();
}

void HistoryWindow::RemoveSelected() {
    // A check in progress writes to these items, so removal waits until the run ends (the button
    // is disabled too).
    if (Running()) return;
    for (const TrackItem& item : SelectedItems())
        m_db.RemoveItems(item.term, item.site, {item.engine});
    Reload();
}

void HistoryWindow::AskAndAdd() {
    try {
        // Failing to open the catalogue or to add the items ends in the error box.
        TrackDialog dialog(m_session.OpenCatalogue(), this);
        if (dialog.exec() != QDialog::Accepted) return;
        // The dialog builds the items from the current time in seconds.
        AddItems(dialog.Items(QDateTime::currentSecsSinceEpoch()));
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

}  // namespace ks
