#pragma once

#include <QMainWindow>

namespace ks {

// The program's main window: engine pane, inputs, progress, results grid, notes and the
// hint banner.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace ks
