#pragma once

#include <QDialog>
#include <vector>

#include "tracking/tracking_records.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

namespace ks {

class Catalogue;
class EnginePane;

// Adds to the tracking list: a term and a site on the engines picked from the catalogue,
// as in the main window, with a depth and the match rule.
class TrackDialog : public QDialog {
    Q_OBJECT
public:
    TrackDialog(const Catalogue& catalogue, QWidget* parent = nullptr);

    EnginePane& Engines() { return *m_engines; }
    void SetInputs(const QString& term, const QString& site, int depth, bool anyMatch);
    // One item per selected engine, added now.
    std::vector<TrackItem> Items(std::time_t now) const;

private:
    void UpdateOk();

    const Catalogue& m_catalogue;
    QLineEdit* m_term;
    QLineEdit* m_site;
    EnginePane* m_engines;
    QSpinBox* m_depth;
    QCheckBox* m_anyMatch;
    QDialogButtonBox* m_buttons;
};

}  // namespace ks
