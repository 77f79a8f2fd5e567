// The main window's controls and how they share the window: the engine pane on the left,
// the input panel, progress bar and grid on the right, notes and banner across the bottom.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/bottom_panel.h"
#include "app/engine_pane.h"
#include "app/history_combo.h"
#include "app/main_window.h"
#include "app/progress_caption_bar.h"
#include "app/result_view.h"

namespace ks {
namespace {

// Each hint becomes a status tip. MainWindow::event turns status-tip events into text on the
// bottom banner while the banner is attached, so these strings show there as the pointer crosses a
// control or its label.
const QString kTermHint = "Enter a Search Term. It can be either a word or a phrase.";
const QString kDepthHint =
    "Search Depth is the number of results Kestrel Scout will attempt to extract before "
    "quitting.";
const QString kUrlHint =
    "Leave out any \"http\" or \"www\" prefix: enter example.com rather than "
    "http://www.example.com.";
const QString kAnyMatchHint =
    "When Any Match is checked and the URL text is found in any part of a search engine "
    "result, it will be counted as a hit.  Otherwise, the URL in the Search Engine must be "
    "identical, including the protocol (\"http://\").";
const QString kGoHint =
    "Run Kestrel Scout.  At least one Search Engine, a Search Term and a URL must be selected "
    "for Go to be enabled.";
const QString kUpdateHint =
    "Update Scripts retrieves Search Engine data from the Quorvane server. Run this "
    "periodically to insure you have the latest scripts.";
const QString kNotesHint = "Description of the currently selected Search Engine.  See Help ";

// Labels carry the same hint as the control they name, so pointing at either one shows it.
QLabel* HintedLabel(const QString& text, const QString& hint, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStatusTip(hint);
    return label;
}

// Sets a button's caption, object name and hint in one call; the caller still sets its enabled
// state, width and click connection.
QPushButton* HintedButton(const QString& caption, const QString& hint, const char* name,
                          QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setStatusTip(hint);
    return button;
}

}  // namespace

// Builds the input block: term and depth in one row, then URL, Any Match, Go and Stop in another,
// each headed by a label row. It creates the controls that the window reads through its members,
// so it must run before anything touches m_termBox, m_goButton and the rest.
QWidget* MainWindow::BuildInputPanel() {
    auto* panel = new QWidget(this);
    // The fixed 88-pixel height holds four stacked rows (two label rows, two control rows) with
    // 1-pixel spacing and 2-pixel top and bottom margins.
    panel->setFixedHeight(88);
    m_termBox = new HistoryCombo(Qt::CopyAction, panel);
    m_termBox->setObjectName("LUCombo1");
    m_termBox->setStatusTip(kTermHint);
    m_termBox->setFixedWidth(210);
    m_depthBox = new QSpinBox(panel);
    m_depthBox->setObjectName("AdvSpinEdit1");
    m_depthBox->setStatusTip(kDepthHint);
    // Depth runs from 1 to 9999 results and starts at 100, so the spin box never yields 0.
    m_depthBox->setRange(1, 9999);
    m_depthBox->setValue(100);
    m_depthBox->setFixedWidth(70);
    m_updateScriptsButton = HintedButton("Update Scripts...", kUpdateHint, "JvXPButton3", panel);
    // The URL box is given the link action as well as copy, unlike the term box.
    m_urlBox = new HistoryCombo(Qt::CopyAction | Qt::LinkAction, panel);
    m_urlBox->setObjectName("LUCombo2");
    m_urlBox->setStatusTip(kUrlHint);
    m_urlBox->setFixedWidth(245);
    m_anyMatch = new QCheckBox("Any Match", panel);
    m_anyMatch->setObjectName("JvXPCheckbox1");
    m_anyMatch->setStatusTip(kAnyMatchHint);
    // Any Match starts checked, which is the looser matching the URL label recommends.
    m_anyMatch->setChecked(true);
    m_goButton = HintedButton("Go", kGoHint, "JvXPButton1", panel);
    m_goButton->setEnabled(false);  // until the Go rule first allows it
    m_stopButton = HintedButton("Stop", "Abort current operation.", "JvXPButton2", panel);
    // Stop starts disabled; nothing in this layout code enables it.
    m_stopButton->setEnabled(false);
    for (QPushButton* button : {m_goButton, m_stopButton}) button->setFixedWidth(60);

    auto* top = new QHBoxLayout;
    top->addWidget(m_termBox);
    top->addWidget(m_depthBox);
    top->addStretch(1);
    top->addWidget(m_updateScriptsButton);
    auto* topLabels = new QHBoxLayout;
    QLabel* termLabel = HintedLabel("Search Term", kTermHint, panel);
    // The label is as wide as the term box, so the Search Depth label lands above the depth box.
    termLabel->setFixedWidth(210);
    topLabels->addWidget(termLabel);
    topLabels->addWidget(HintedLabel("Search Depth", kDepthHint, panel));
    topLabels->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_urlBox);
    bottom->addWidget(m_anyMatch);
    bottom->addStretch(1);
    bottom->addWidget(m_goButton);
    bottom->addWidget(m_stopButton);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(1);
    layout->addLayout(topLabels);
    layout->addLayout(top);
    layout->addWidget(
        HintedLabel("URL (example.com: check Any Match for best results)", kUrlHint, panel));
    layout->addLayout(bottom);

    // Tab runs term, depth, URL, Any Match, Go, Stop, then Update Scripts. This is reading order,
    // not layout order, since Update Scripts sits at the end of the top row.
    QWidget::setTabOrder(m_termBox, m_depthBox);
    QWidget::setTabOrder(m_depthBox, m_urlBox);
    QWidget::setTabOrder(m_urlBox, m_anyMatch);
    QWidget::setTabOrder(m_anyMatch, m_goButton);
    QWidget::setTabOrder(m_goButton, m_stopButton);
    QWidget::setTabOrder(m_stopButton, m_updateScriptsButton);

    // Each input change reruns UpdateEngineSelection, which recomputes whether Go is enabled from
    // the term, URL, depth and selected engines.
    connect(m_termBox, &QComboBox::editTextChanged, this, &MainWindow::UpdateEngineSelection);
    connect(m_urlBox, &QComboBox::editTextChanged, this, &MainWindow::UpdateEngineSelection);
    connect(m_depthBox, &QSpinBox::valueChanged, this, &MainWindow::UpdateEngineSelection);
    connect(m_goButton, &QPushButton::clicked, this, &MainWindow::JvXPButton1Click);
    connect(m_stopButton, &QPushButton::clicked, this, &MainWindow::JvXPButton2Click);
    connect(m_updateScriptsButton, &QPushButton::clicked, this, &MainWindow::JvXPButton3Click);
    return panel;
}

// Needs m_results to exist already, since the grid view is built over it; the constructor creates
// the model before calling this.
void MainWindow::BuildLayout() {
    auto* central = new QWidget(this);
    m_enginePane = new EnginePane(central);
    m_enginePane->setFixedWidth(185);
    connect(m_enginePane, &EnginePane::EngineListTouched, this, &MainWindow::UpdateEngineSelection);
    // A new country filter refills the engine list; before the first show there is no catalogue,
    // so FillEngineList does nothing.
    connect(m_enginePane->CountryFilter(), &QComboBox::currentTextChanged, this,
            &MainWindow::FillEngineList);

    m_progress = new ProgressCaptionBar(central);
    m_progress->setObjectName("JvSpecialProgress1");
    m_grid = new ResultView(*m_results, central);
    m_notes = new QPlainTextEdit(central);
    m_notes->setObjectName("notesBox");
    m_notes->setReadOnly(true);
    m_notes->setFixedHeight(126);
    m_notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notes->setStatusTip(kNotesHint);
    m_bottom = new BottomPanel(central);
    connect(m_bottom->HelpButton(), &QPushButton::clicked, this, &MainWindow::Help1Click);
    connect(m_bottom->DemoButton(), &QPushButton::clicked, this, &MainWindow::DemoClick);
    // "Close" once only carried a dialog result, which does nothing on a main window; a
    // button of that name that did nothing would only puzzle, so it closes the window.
    connect(m_bottom->CloseButton(), &QPushButton::clicked, this, &QWidget::close);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    // BuildInputPanel runs here, inside BuildLayout, so its controls exist once the layout is
    // done.
    right->addWidget(BuildInputPanel());
    right->addWidget(m_progress);
    // Only the grid takes extra height in the right column; the input panel is fixed and the
    // progress bar keeps its own height.
    right->addWidget(m_grid, 1);
    auto* upper = new QHBoxLayout;
    upper->setSpacing(0);
    upper->addWidget(m_enginePane);
    // The engine pane is fixed at 185 pixels wide, so all spare width goes to the right column.
    upper->addLayout(right, 1);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The upper part takes every spare pixel of height; the 126-pixel notes and the bottom panel
    // keep theirs.
    layout->addLayout(upper, 1);
    layout->addWidget(m_notes);
    layout->addWidget(m_bottom);
    setCentralWidget(central);
    // Puts the engine list just before the term box in the tab order, joining the pane to the
    // input panel's tab chain.
    QWidget::setTabOrder(m_enginePane->EngineList(), m_termBox);
}

}  // namespace ks
