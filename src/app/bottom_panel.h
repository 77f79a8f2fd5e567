#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace ks {

// The strip across the bottom of the main window: the hint banner over a colour gradient,
// and on the right a black strip with the "Close", "?" and "D" buttons.
class BottomPanel : public QWidget {
    Q_OBJECT
public:
    static const QString kDefaultHint;

    explicit BottomPanel(QWidget* parent = nullptr);

    // Shows the long part of `hint` (after a "|"), or the default text for an empty hint.
    void ShowHint(const QString& hint);
    QString BannerText() const;

    QPushButton* CloseButton() const { return m_close; }
    QPushButton* HelpButton() const { return m_help; }
    QPushButton* DemoButton() const { return m_demo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_banner;
    QPushButton* m_close;
    QPushButton* m_help;
    QPushButton* m_demo;
};

}  // namespace ks
