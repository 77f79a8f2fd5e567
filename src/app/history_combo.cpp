/*
 * Implements the history box. The list grows only through RememberText, which runs from the
 * combo's own focus-out and from the line edit's focus-out seen by the event filter. The same
 * filter decides whether drags are accepted and what a drop does, gated by m_dropsAccepted and the
 * actions given at construction.
 */
#include "app/history_combo.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

namespace ks {

HistoryCombo::HistoryCombo(Qt::DropActions dropActions, QWidget* parent)
    : QComboBox(parent), m_dropActions(dropActions) {
    setEditable(true);
    // Enter runs a search; the history grows only when the box is left.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(kMaxHistory);
    // Focus and drag events reach the line edit rather than the combo, so they are handled in a
    // filter installed on it.
    lineEdit()->installEventFilter(this);
    lineEdit()->setAcceptDrops(true);
}

QStringList HistoryCombo::History() const {
    QStringList items;
    for (int i = 0; i < count(); ++i) items.append(itemText(i));
    return items;
}

void HistoryCombo::SetHistory(const QStringList& items) {
    const QString text = currentText();
    clear();
    addItems(items);
    setEditText(text);
}

void HistoryCombo::SetDropsAccepted(bool accepted) { m_dropsAccepted = accepted; }

void HistoryCombo::focusOutEvent(QFocusEvent* event) {
    RememberText();
    QComboBox::focusOutEvent(event);
}

void HistoryCombo::RememberText() {
    const QString text = currentText();
    // MatchFixedString ignores case, so "Foo" is not added when "foo" is already listed.
    if (text.isEmpty() || findText(text, Qt::MatchFixedString) >= 0) return;
    // At 15 items the bottom, oldest entry is dropped before the new text goes on top.
    if (count() >= kMaxHistory) removeItem(count() - 1);
    insertItem(0, text);
    setEditText(text);
}

bool HistoryCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lineEdit()) return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusOut:
            RememberText();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const bool wanted = m_dropsAccepted && drag->mimeData()->hasText() &&
                                (drag->possibleActions() & m_dropActions);
            if (!wanted) {
                drag->ignore();
                return true;
            }
            // If the proposed action is not one of the allowed ones, Copy is chosen when the
            // source offers it, else Link.
            if (!(m_dropActions & drag->proposedAction())) {
                drag->setDropAction((drag->possibleActions() & Qt::CopyAction) ? Qt::CopyAction
                                                                               : Qt::LinkAction);
            } else {
                drag->acceptProposedAction();
            }
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A refused drop is still consumed, so the line edit never inserts the text itself.
            if (!m_dropsAccepted || !drop->mimeData()->hasText()) return true;
            setEditText(drop->mimeData()->text());
            drop->acceptProposedAction();
            return true;
        }
        default:
            break;
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace ks
