/*
 * Builds a form with term, site, engine pane, depth and Any Match. The engine pane is filled from
 * the catalogue and refilled whenever the country filter changes. OK is enabled only while the
 * term is non-empty, the site is non-blank after trimming and at least one engine is selected;
 * UpdateOk checks this again on every change. Items turns the inputs into one TrackItem per
 * selected engine, all with the same time.
 */
#include "app/track_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "app/engine_pane.h"

namespace ks {

TrackDialog::TrackDialog(const Catalogue& catalogue, QWidget* parent)
    : QDialog(parent), m_catalogue(catalogue) {
    setWindowTitle("Track a Search");
    m_term = new QLineEdit(this);
    m_term->setObjectName("trackTerm");
    m_site = new QLineEdit(this);
    m_site->setObjectName("trackSite");
    m_engines = new EnginePane(this);
    m_engines->FillCountries(catalogue);
    m_engines->FillEngineList(catalogue);
    m_depth = new QSpinBox(this);
    m_depth->setObjectName("trackDepth");
    // Depth runs from 1 to 9999 and starts at 100.
    m_depth->setRange(1, 9999);
    m_depth->setValue(100);
    m_anyMatch = new QCheckBox("Any Match", this);
    m_anyMatch->setObjectName("trackAnyMatch");
    m_anyMatch->setChecked(true);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout(this);
    form->addRow("Search &Term:", m_term);
    form->addRow("&URL:", m_site);
    form->addRow(m_engines);
    form->addRow("&Depth:", m_depth);
    form->addRow(m_anyMatch);
    form->addRow(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_engines->CountryFilter(), &QComboBox::currentTextChanged, this,
            [this] { m_engines->FillEngineList(m_catalogue); });
    connect(m_term, &QLineEdit::textChanged, this, &TrackDialog::UpdateOk);
    connect(m_site, &QLineEdit::textChanged, this, &TrackDialog::UpdateOk);
    connect(m_engines->EngineList(), &QListWidget::itemSelectionChanged, this,
            &TrackDialog::UpdateOk);
    // Runs once so OK starts disabled while the term is empty.
    UpdateOk();
}

// Engines are left as they are; each setText fires textChanged, which runs UpdateOk.
void TrackDialog::SetInputs(const QString& term, const QString& site, int depth, bool anyMatch) {
    m_term->setText(term);
    m_site->setText(site);
    m_depth->setValue(depth);
    m_anyMatch->setChecked(anyMatch);
}

std::vector<TrackItem> TrackDialog::Items(std::time_t now) const {
    std::vector<TrackItem> items;
    for (const QString& engine : m_engines->SelectedEngines())
        items.push_back({m_term->text().toStdString(), m_site->text().trimmed().toStdString(),
                         engine.toStdString(), m_depth->value(), !m_anyMatch->isChecked(), now});
    return items;
}

void TrackDialog::UpdateOk() {
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!m_term->text().isEmpty() && !m_site->text().trimmed().isEmpty() &&
                     !m_engines->SelectedEngines().isEmpty());
}

}  // namespace ks
