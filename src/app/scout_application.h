#pragma once

#include <QApplication>

namespace ks {

// The application object. An error escaping an event handler ends that handler only: its
// message is shown in the standard error box and the program goes on.
class ScoutApplication : public QApplication {
    Q_OBJECT
public:
    ScoutApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ks
