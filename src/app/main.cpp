// kestrel-scout: the window program. One instance per user; a second start ends at once.
#include "app/error_box.h"
#include "app/main_window.h"
#include "app/scout_application.h"
#include "platform/single_instance.h"

int main(int argc, char** argv) {
    ks::ScoutApplication app(argc, argv);
    ks::SingleInstance instance;
    if (!instance.Acquired()) return 0;
    try {
        ks::MainWindow window;
        if (window.TerminateRequested()) return 0;
        window.show();
        app.exec();
    } catch (const std::exception& error) {
        ks::ErrorBox::Show(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
