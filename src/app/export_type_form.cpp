/*
 * Builds the fixed-size export-type dialog from three hand-placed radio buttons and maps the
 * checked one to an ExportMode by its index. AskExportMode shows it modally, unless a test has
 * preset a one-shot answer.
 */
#include "app/export_type_form.h"

#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

namespace ks {
namespace {

std::optional<ExportMode> g_nextMode;
const QSize kDesignSize(253, 123);
const int kDesignMargin = 16;
const int kMinimumMargin = 8;

}  // namespace

TKSExportTypeForm::TKSExportTypeForm(QWidget* owner) : QDialog(owner) {
    setObjectName("KSExportTypeForm");
    setWindowTitle("Kestrel Scout Export");
    // In the order of ExportMode: targets, texts, anchors.
    const char* captions[] = {"Export Labels Only", "Export Links Only",
                              "Export Links and Labels in HTML Format"};
    int widest = 0;
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(captions[i], this);
        widest = std::max(widest, m_options[i]->sizeHint().width());
    }
    // The design size, unless the font needs more for a whole caption: then just enough.
    const int width = std::max(kDesignSize.width(), widest + 2 * kMinimumMargin);
    // Worked numbers: widest caption 200 gives width max(253, 216) = 253 and left min(16, 26) =
    // 16; widest 250 gives width 266 and left min(16, 8) = 8.
    const int left = std::min(kDesignMargin, (width - widest) / 2);
    setFixedSize(width, kDesignSize.height());
    // Rows sit at y 10, 34 and 58, each 20 high, which leaves room above the OK button at y 88.
    for (int i = 0; i < 3; ++i) m_options[i]->setGeometry(left, 10 + 24 * i, width - 2 * left, 20);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OkButton");
    ok->setGeometry((width - 75) / 2, 88, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The first option starts checked, so SelectedMode normally finds a checked button and the
    // fallback below is not reached.
    m_options[0]->setChecked(true);
    m_options[0]->setFocus();
    // Centres the dialog on its own screen.
    if (const QScreen* screen = this->screen()) move(screen->geometry().center() - rect().center());
}

ExportMode TKSExportTypeForm::SelectedMode() const {
    for (int i = 0; i < 3; ++i)
        if (m_options[i]->isChecked()) return static_cast<ExportMode>(i);
    return ExportMode::LinkTargets;
}

ExportMode AskExportMode(QWidget* owner) {
    if (g_nextMode) {
        const ExportMode mode = *g_nextMode;
        // Reset at once, so the preset answers only this one call.
        g_nextMode.reset();
        return mode;
    }
    TKSExportTypeForm form(owner);
    form.exec();
    return form.SelectedMode();
}

void SetNextExportMode(std::optional<ExportMode> mode) { g_nextMode = mode; }

}  // namespace ks
