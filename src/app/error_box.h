#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ks {

// The standard error box: the one place where failures reach the user. Tests switch it to
// recording, so that no modal box waits for a click.
class ErrorBox {
public:
    static void Show(QWidget* parent, const QString& message);

    static void SetRecording(bool recording);
    // The messages shown while recording, oldest first; cleared by SetRecording.
    static const QStringList& Recorded();
};

}  // namespace ks
