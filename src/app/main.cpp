#include <QApplication>

#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Kestrel Scout");
    ks::MainWindow window;
    window.show();
    app.exec();
    return 0;
}
