#include "app/main_window.h"

namespace ks {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Quorvane Kestrel Scout");
    resize(694, 514);
}

}  // namespace ks
