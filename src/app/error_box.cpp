/*
 * Sends error messages either to a modal critical box titled "Kestrel Scout" or, while recording
 * is on, into a process-wide list that every SetRecording call empties.
 */
#include "app/error_box.h"

#include <QMessageBox>

namespace ks {
namespace {

bool g_recording = false;
QStringList g_recorded;

}  // namespace

void ErrorBox::Show(QWidget* parent, const QString& message) {
    if (g_recording) {
        g_recorded.append(message);
        return;
    }
    QMessageBox::critical(parent, "Kestrel Scout", message);
}

void ErrorBox::SetRecording(bool recording) {
    g_recording = recording;
    g_recorded.clear();
}

const QStringList& ErrorBox::Recorded() { return g_recorded; }

}  // namespace ks
