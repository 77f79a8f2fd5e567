/*
 * Builds and runs the program's fixed-size modal message dialog. The constructor places an HTML
 * text area, an optional check box and three hidden buttons at fixed pixel positions. PlaceButtons
 * then shows as many buttons as the mode needs and wires each one to end the dialog with its
 * result code. Clicking the check box writes the key's show flag to the settings at once.
 * ShowMessageForm is the entry point: it returns None when show is false, or returns a preset
 * answer once, before any dialog is built.
 */
#include "app/message_form.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/error_box.h"
#include "app/link_opener.h"
#include "platform/errors.h"
#include "platform/settings_store.h"

namespace ks {
namespace {

// Pixel sizes of the client area. The text area starts at x 1 with width 255, which fits the
// 257-pixel width.
constexpr int kClientWidth = 257;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 21;
// The client height and the buttons' top with the check box; without it the dialog is 20
// pixels shorter and the buttons move up with its bottom edge.
constexpr int kClientHeight = 130;
constexpr int kButtonTop = 105;
constexpr int kNoBoxShrink = 20;

using ButtonSet = std::vector<std::pair<const char*, int>>;

// Captions and result codes from left to right. Modes 1 to 5 choose a set, and any other mode, 0
// included, gets a single OK.
ButtonSet ButtonsOfMode(int mode) {
    switch (mode) {
        case 1:
            return {{"OK", TMessageForm::Ok}, {"Cancel", TMessageForm::Cancel}};
        case 2:
            return {{"Abort", TMessageForm::Abort},
                    {"Retry", TMessageForm::Retry},
                    {"Ignore", TMessageForm::Ignore}};
        case 3:
            return {{"Yes", TMessageForm::Yes},
                    {"No", TMessageForm::No},
                    {"Cancel", TMessageForm::Cancel}};
        case 4:
            return {{"Yes", TMessageForm::Yes}, {"No", TMessageForm::No}};
        case 5:
            return {{"Retry", TMessageForm::Retry}, {"Cancel", TMessageForm::Cancel}};
        default:
            return {{"OK", TMessageForm::Ok}};
    }
}

// A function-local static, so the preset answer outlives any single call and is shared by all
// callers.
std::optional<int>& NextAnswer() {
    static std::optional<int> answer;
    return answer;
}

}  // namespace

// With CustomizeWindowHint and only the title hint, the frame shows a title and no close, minimise
// or maximise buttons.
TMessageForm::TMessageForm(QWidget* owner, int mode, const QString& caption, const QString& text,
                           const QString& key, SettingsStore& settings)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint),
      m_key(key),
      m_settings(settings) {
    setObjectName("TMessageForm");
    setWindowTitle(caption);
    setModal(true);

    m_text = new QTextBrowser(this);
    m_text->setObjectName("messageText");
    m_text->setGeometry(1, 1, 255, 80);
    m_text->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_text->setStyleSheet("QTextBrowser { background: white; }");
    // Links are not followed inside the browser. The handler opens only targets that contain "://"
    // or "mailto:" and ignores every other anchor.
    m_text->setOpenLinks(false);
    m_text->setHtml(text);
    connect(m_text, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        const QString target = url.toString();
        if (target.contains("://") || target.contains("mailto:")) LinkOpener::OpenLink(target);
    });

    m_doNotShow = new QCheckBox("Do not again show this message ", this);
    // At least its place of old; wider where the desktop's font needs it, kept centred.
    const int boxWidth = std::max(189, m_doNotShow->sizeHint().width());
    // Example: a hint width of 189 gives x = min(40, (257 - 189) / 2) = 34, and a width of 231
    // gives 13.
    m_doNotShow->setGeometry(std::min(40, (kClientWidth - boxWidth) / 2), 85, boxWidth, 17);
    m_doNotShow->setVisible(!key.isEmpty());
    m_doNotShow->setChecked(false);
    connect(m_doNotShow, &QCheckBox::clicked, this, &TMessageForm::StoreDoNotShow);

    // All three buttons always exist, so Button(0) to Button(2) never return null. Buttons that
    // the mode does not use stay hidden.
    for (auto& button : m_buttons) {
        button = new QPushButton(this);
        button->hide();
    }
    // Without a key the check box is hidden, the dialog is 257 by 110, and the buttons sit at top
    // 85.
    const int shrink = key.isEmpty() ? kNoBoxShrink : 0;
    setFixedSize(kClientWidth, kClientHeight - shrink);
    PlaceButtons(mode, kButtonTop - shrink);
    // The dialog is centred on the primary screen's available area. With no screen it keeps its
    // default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMessageForm::PlaceButtons(int mode, int top) {
    const ButtonSet set = ButtonsOfMode(mode);
    const int count = static_cast<int>(set.size());
    // Example: one button starts at 128 - 36 = 92. Two start at (257 - 156) / 2 = 50, then 128.
    // Three start at (257 - 229) / 2 = 14, then 92 and 170. Each step is the button width plus 5.
    int left = count == 1 ? kClientWidth / 2 - kButtonWidth / 2
                          : (kClientWidth - (count * kButtonWidth + 10)) / 2;
    for (int i = 0; i < count; ++i) {
        QPushButton* button = m_buttons[i];
        button->setText(set[i].first);
        button->setGeometry(left, top, kButtonWidth, kButtonHeight);
        button->setAutoDefault(true);
        button->show();
        const int result = set[i].second;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        left += kButtonWidth + 5;
    }
    // The first button is the default, so Enter chooses it.
    m_buttons[0]->setDefault(true);
    m_buttons[0]->setFocus();
}

// Esc gives Cancel even in modes that offer no Cancel button, such as Yes/No.
void TMessageForm::reject() { done(Cancel); }

void TMessageForm::StoreDoNotShow(bool ticked) {
    // A failed write is reported here so that the dialog stays open with the box as it is.
    try {
        // A ticked box stores "false", meaning do not show again. An unticked box stores "true".
        // Only Error is caught.
        m_settings.Write(kMsgShowKey, m_key.toStdString(), ticked ? "false" : "true");
    } catch (const Error& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
    }
}

int ShowMessageForm(QWidget* owner, int mode, const QString& caption, const QString& text,
                    bool show, const QString& key, SettingsStore& settings) {
    if (!show) return TMessageForm::None;
    // std::exchange clears the preset, so it answers a single call. The preset is only consulted
    // when show is true.
    if (NextAnswer()) return *std::exchange(NextAnswer(), std::nullopt);
    TMessageForm form(owner, mode, caption, text, key, settings);
    return form.exec();
}

void SetNextMessageAnswer(std::optional<int> answer) { NextAnswer() = answer; }

}  // namespace ks
