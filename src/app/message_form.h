#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QPushButton;
class QTextBrowser;

namespace ks {

class SettingsStore;

// The program's own message box: a caption, a short HTML text that scrolls when long, one
// to three buttons chosen by the mode, and with a message key the box "Do not again show
// this message ", whose state is written under MsgShow at every click.
class TMessageForm : public QDialog {
    Q_OBJECT
public:
    // Standard results: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
    enum Result { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    TMessageForm(QWidget* owner, int mode, const QString& caption, const QString& text,
                 const QString& key, SettingsStore& settings);

    QPushButton* Button(int index) const { return m_buttons[index]; }
    QCheckBox* DoNotShowBox() const { return m_doNotShow; }
    QTextBrowser* TextArea() const { return m_text; }

public slots:
    // Esc ends the dialog with Cancel, whatever buttons it offers.
    void reject() override;

private:
    void PlaceButtons(int mode, int top);
    void StoreDoNotShow(bool ticked);

    QString m_key;
    SettingsStore& m_settings;
    QTextBrowser* m_text;
    QCheckBox* m_doNotShow;
    QPushButton* m_buttons[3];
};

// Shows a fresh message dialog modally and returns the button's result, or 0 without
// showing anything when `show` is false. A test may set the next answer, which is then
// returned once without a dialog.
int ShowMessageForm(QWidget* owner, int mode, const QString& caption, const QString& text,
                    bool show, const QString& key, SettingsStore& settings);
void SetNextMessageAnswer(std::optional<int> answer);

}  // namespace ks
