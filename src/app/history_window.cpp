// The rank history window: its layout, and where it keeps its size and splitter.
#include "app/history_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "app/error_box.h"
#include "app/form_ini.h"
#include "app/history_placement.h"
#include "app/history_table_model.h"
#include "app/rank_chart.h"
#include "app/run_report_queue.h"
#include "app/sparkline_delegate.h"

namespace ks {
namespace {

// Object names and placeholder hints of the three filter edits, indexed like `m_filters`: 0 term,
// 1 site, 2 engine.
constexpr const char* kFilterNames[] = {"termFilter", "siteFilter", "engineFilter"};
constexpr const char* kFilterHints[] = {"Term", "Site", "Engine"};

}  // namespace

// Throws what the `TrackingDb` opening throws, before any widget exists.
HistoryWindow::HistoryWindow(RunSession& session, std::filesystem::path dbFile,
                             std::filesystem::path formIni, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_session(session),
      m_db(dbFile, TrackingDb::Opening::CreateWhenMissing),
      m_formIni(std::move(formIni)),
      m_reports(new RunReportQueue(this)),
      m_model(new HistoryTableModel(this)),
      m_filter(new HistoryFilterModel(this)) {
    setObjectName("rankHistory");
    setWindowTitle("Rank History");
    // The view built next shows `m_filter`, so the proxy needs its source first.
    m_filter->setSourceModel(m_model);
    BuildLayout();
    // Runs after `BuildLayout` because `Reload` fills `m_alerts`, reads the view's selection and
    // enables the buttons it made.
    Reload();
    // Comes last because it sizes `m_splitter`, which `BuildLayout` creates.
    RestorePlacement();
}

// Stops and joins the worker first: it uses `this`, `m_stop` and `m_reports`, and destroying a
// joinable `std::thread` calls `std::terminate`.
HistoryWindow::~HistoryWindow() { EndRunAndWait(); }

void HistoryWindow::BuildLayout() {
    auto* alertsLabel = new QLabel("Alerts of the last run:", this);
    m_alerts = new QListWidget(this);
    m_alerts->setObjectName("alertList");
    // Room for four alert lines plus 8 pixels; a 15-pixel font gives 68.
    m_alerts->setMaximumHeight(fontMetrics().height() * 4 + 8);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel("Filter:", this));
    // The column index doubles as the filter slot in `HistoryFilterModel::SetFilter`, matching the
    // model's Term, Site and Engine columns 0 to 2.
    for (int column = 0; column < 3; ++column) {
        m_filters[column] = new QLineEdit(this);
        m_filters[column]->setObjectName(kFilterNames[column]);
        m_filters[column]->setPlaceholderText(kFilterHints[column]);
        m_filters[column]->setClearButtonEnabled(true);
        connect(m_filters[column], &QLineEdit::textChanged, this,
                [this, column](const QString& text) { m_filter->SetFilter(column, text); });
        filters->addWidget(m_filters[column]);
    }
    filters->addWidget(new QLabel("Chart:", this));
    m_range = new QComboBox(this);
    m_range->setObjectName("chartRange");
    // Each entry's data is its day count, which `SetRangeDays` receives; 0 stands for the whole
    // history.
    for (const auto& [caption, days] :
         {std::pair<const char*, int>{"7 days", 7}, {"30 days", 30}, {"90 days", 90}, {"All", 0}})
        m_range->addItem(caption, days);
    // Index 1 is "30 days", matching `m_rangeDays`'s start value. It is set before the signal is
    // connected, so it calls nothing.
    m_range->setCurrentIndex(1);
    connect(m_range, &QComboBox::currentIndexChanged, this,
            [this] { SetRangeDays(m_range->currentData().toInt()); });
    filters->addWidget(m_range);

    m_view = new QTableView(this);
    m_view->setObjectName("historyTable");
    m_view->setModel(m_filter);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(HistoryTableModel::Term, Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view owns the delegate, which draws the Trend column from the model's sparkline data.
    m_view->setItemDelegateForColumn(HistoryTableModel::Trend, new SparklineDelegate(m_view));
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setDefaultSectionSize(fontMetrics().averageCharWidth() * 10);
    m_view->setColumnWidth(HistoryTableModel::Term, fontMetrics().averageCharWidth() * 18);
    m_view->setColumnWidth(HistoryTableModel::Site, fontMetrics().averageCharWidth() * 16);
    // Wide enough for a full date and time text plus 12 pixels of padding.
    m_view->setColumnWidth(HistoryTableModel::LastRun,
                           fontMetrics().horizontalAdvance("2026-12-31 23:59") + 12);
    // The selection model exists only once `setModel` has run, so this must follow it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateChart();
        UpdateCommands();
    });

    m_chart = new RankChart(this);
    m_chart->setObjectName("rankChart");
    m_chart->setMinimumHeight(fontMetrics().height() * 12);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName("historySplitter");
    m_splitter->addWidget(m_view);
    m_splitter->addWidget(m_chart);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(alertsLabel);
    layout->addWidget(m_alerts);
    layout->addLayout(filters);
    layout->addWidget(BuildCommands());
    // Stretch 1 gives the table and chart all the spare height.
    layout->addWidget(m_splitter, 1);
    // Sets the buttons' first state; `Reload` sets it again once the rows are in.
    UpdateCommands();
}

QWidget* HistoryWindow::BuildCommands() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Makes a named button that calls `slot` on click and adds it to the row. The Schedule button
    // is not kept because nothing ever disables it.
    const auto button = [&](const char* caption, const char* name, void (HistoryWindow::*slot)()) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    m_add = button("&Add...", "addItems", &HistoryWindow::AskAndAdd);
    m_remove = button("&Remove", "removeItems", &HistoryWindow::RemoveSelected);
    m_run = button("Run &Now", "runNow", &HistoryWindow::RunNow);
    m_stopButton = button("&Stop", "stopRun", &HistoryWindow::StopRun);
    button("Sc&hedule...", "scheduleRuns", &HistoryWindow::AskAndSchedule);
    // Built by hand because it opens a menu instead of calling a slot.
    m_export = new QPushButton("&Export", bar);
    m_export->setObjectName("exportHistory");
    m_export->setMenu(BuildExportMenu());
    row->addWidget(m_export);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName("runProgress");
    m_progress->hide();  // shown while a run goes on
    m_status = new QLabel(bar);
    m_status->setObjectName("runStatus");
    row->addWidget(m_progress, 1);
    row->addWidget(m_status, 1);
    return bar;
}

// During a run only Stop is enabled; Remove also needs a selection, and Run needs at least one row
// in the unfiltered model.
void HistoryWindow::UpdateCommands() {
    const bool running = Running();
    const bool selected = m_view->selectionModel()->hasSelection();
    m_add->setEnabled(!running);
    m_remove->setEnabled(!running && selected);
    m_run->setEnabled(!running && m_model->rowCount() > 0);
    m_stopButton->setEnabled(running);
}

void HistoryWindow::closeEvent(QCloseEvent* event) {
    // Joins the worker; the `Drain` that follows delivers the posted reports, and `RunEnded` then
    // finds the thread no longer joinable and skips its join.
    EndRunAndWait();
    m_reports->Drain();  // the run's last reports, its end included
    event->accept();
}

void HistoryWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // An exception must not leave the event handler, so a failed save only shows the error.
    try {
        SavePlacement();
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

void HistoryWindow::RestorePlacement() {
    // Without a screen the rect is invalid, and the saved geometry is used unclamped.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    const int unit = fontMetrics().height();
    // By default the window sits at (40, 40) and is 60 by 40 text lines; a 16-pixel font gives 960
    // by 640.
    const HistoryPlacement placement =
        ReadHistoryPlacement(m_formIni, QRect(QPoint(40, 40), QSize(unit * 60, unit * 40)));
    setGeometry(screen.isValid() ? ClampToScreen(placement.normal, screen) : placement.normal);
    if (!placement.splitter.isEmpty())
        m_splitter->setSizes(placement.splitter);
    else
        m_splitter->setSizes({unit * 20, unit * 18});
    // Maximizing after `setGeometry` keeps the restored geometry as the normal one to return to.
    if (placement.maximized) setWindowState(Qt::WindowMaximized);
}

void HistoryWindow::SavePlacement() {
    // `geometry()` of a maximized or minimized window is not the size to restore, so
    // `normalGeometry()` is saved instead.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    WriteHistoryPlacement(m_formIni, {normal, isMaximized(), m_splitter->sizes()});
}

}  // namespace ks
