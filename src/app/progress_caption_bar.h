#pragma once

#include <QString>
#include <QWidget>

namespace ks {

// The run's progress bar: a position from 0 to 100 (others are clamped) drawn as blocks
// shading towards blue, with a caption drawn centred over it.
class ProgressCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressCaptionBar(QWidget* parent = nullptr);

    int Position() const { return m_position; }
    const QString& Caption() const { return m_caption; }
    void SetPosition(int position);
    void SetCaption(const QString& caption);

    QSize sizeHint() const override { return {200, 15}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_position = 0;
    QString m_caption;
};

}  // namespace ks
