#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace ks {

// Carries a run's reports from its worker thread to the window's thread in the order they
// were made. The window's thread works them off in slices of a few milliseconds, so a run
// that finds rows faster than they can be shown never holds up repaints and input.
class RunReportQueue : public QObject {
    Q_OBJECT
public:
    explicit RunReportQueue(QObject* parent = nullptr) : QObject(parent) {}

    // Any thread.
    void Post(std::function<void()> report);
    // Window's thread: carries out every report still waiting.
    void Drain();

private:
    void DrainSlice();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_reports;
    bool m_drainPosted = false;
};

}  // namespace ks
