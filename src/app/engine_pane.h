#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace ks {

class Catalogue;
struct EngineRecord;

// What the notes box shows for an engine: its Notes, after a line saying so when it is one
// of the user's own engines.
QString EngineNotes(const Catalogue& catalogue, const EngineRecord& record);

// The left pane: the country filter, the engine link and the engine list (several
// entries can be selected). It lists what the catalogue holds; the Go rule and the notes
// are the main window's.
class EnginePane : public QWidget {
    Q_OBJECT
public:
    explicit EnginePane(QWidget* parent = nullptr);

    QComboBox* CountryFilter() const { return m_countryFilter; }
    QListWidget* EngineList() const { return m_engineList; }
    QLabel* EngineLink() const { return m_engineLink; }

    // "All" then the catalogue's countries; "All" becomes the filter's text.
    void FillCountries(const Catalogue& catalogue);
    // Refills the list under the filter's text and selects the first entry only.
    void FillEngineList(const Catalogue& catalogue);

    // The text of the focused entry; empty when there is none.
    QString FocusedEngine() const;
    bool HasFocusedEngine() const;
    // The selected entries in list order.
    QStringList SelectedEngines() const;
    void ShowEngineLink(const QString& homePage, const QString& name);
    // Marks an engine whose last turn was not read (blocked, no longer matching its script,
    // failed): its entry is drawn in red with the reason as its tip, until its next turn.
    void MarkEngineProblem(const QString& engine, const QString& reason);
    void ClearEngineProblem(const QString& engine);
    QString ProblemOf(const QString& engine) const { return m_problems.value(engine); }

signals:
    // A click or a mouse button release in the engine list, or a keyboard move in it.
    void EngineListTouched();

private:
    void ShowProblem(QListWidgetItem& item) const;

    QHash<QString, QString> m_problems;
    QComboBox* m_countryFilter;
    QLabel* m_engineLink;
    QListWidget* m_engineList;
};

}  // namespace ks
