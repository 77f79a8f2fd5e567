// kestrel-scout: the window program. One instance per user; a later start hands its
// results file, if any, to the running window and brings it forward.
#include <QTimer>
#include <cstdio>

#include "app/error_box.h"
#include "app/instance_handoff.h"
#include "app/main_window.h"
#include "app/scout_application.h"
#include "app/window_arguments.h"
#include "platform/single_instance.h"

int main(int argc, char** argv) {
    // Answered before the application object is made; the program prints it and ends with status
    // 0.
    if (const std::optional<std::string> answer = ks::EarlyAnswer(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    ks::ScoutApplication app(argc, argv);
    const ks::WindowArguments arguments = ks::ParseWindowArguments(app.arguments());
    if (!arguments.error.isEmpty()) {
        std::fputs(arguments.error.toLocal8Bit().constData(), stderr);
        // Bad arguments end the program with status 2 after the parser's message goes to stderr.
        return 2;
    }
    ks::SingleInstance instance;
    if (!instance.Acquired()) {
        // Another instance holds the lock: this start passes its file on and exits with 0 whether
        // or not the handoff got through.
        ks::HandOffToRunningInstance(arguments.file);
        return 0;
    }
    try {
        ks::MainWindow window;
        if (window.TerminateRequested()) return 0;
        // Declared after the window, so it is destroyed first and cannot emit into a destroyed
        // window.
        ks::HandoffServer handoff;
        QObject::connect(&handoff, &ks::HandoffServer::Requested, &window,
                         &ks::MainWindow::OpenHandedFile);
        handoff.Listen();
        window.show();
        if (!arguments.file.isEmpty())
            QTimer::singleShot(0, &window, [&] { window.OpenHandedFile(arguments.file); });
        app.exec();
    } catch (const std::exception& error) {
        ks::ErrorBox::Show(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
