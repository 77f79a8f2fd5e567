#pragma once

#include <QComboBox>
#include <QStringList>

namespace ks {

// An editable drop-down box that remembers the values entered, newest first, at most 15.
// A text enters the history when the box loses the focus, unless it is empty or there
// already (compared without regard to case). Text dragged from other programs replaces
// the box's text when its drag action is one of `dropActions`.
class HistoryCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMaxHistory = 15;

    explicit HistoryCombo(Qt::DropActions dropActions, QWidget* parent = nullptr);

    QStringList History() const;
    // Replaces the history with `items` (kept whole, even beyond the maximum).
    void SetHistory(const QStringList& items);
    // Unregistering a drop target (on close) stops drops from being taken.
    void SetDropsAccepted(bool accepted);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RememberText();

    Qt::DropActions m_dropActions;
    bool m_dropsAccepted = true;
};

}  // namespace ks
