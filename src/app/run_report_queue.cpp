/*
 * Post appends under the mutex and keeps at most one queued DrainSlice outstanding, tracked by
 * m_drainPosted. DrainSlice runs reports until the queue empties or its time slice ends, then
 * posts itself again. Reports run outside the lock, so a report may call Post without blocking.
 * Drain runs everything at once.
 */
#include "app/run_report_queue.h"

#include <chrono>

namespace ks {
namespace {

constexpr auto kSlice = std::chrono::milliseconds(8);

}  // namespace

void RunReportQueue::Post(std::function<void()> report) {
    std::lock_guard lock(m_mutex);
    m_reports.push_back(std::move(report));
    if (m_drainPosted) return;
    m_drainPosted = true;
    QMetaObject::invokeMethod(this, &RunReportQueue::DrainSlice, Qt::QueuedConnection);
}

void RunReportQueue::DrainSlice() {
    const auto end = std::chrono::steady_clock::now() + kSlice;
    for (int done = 0;; ++done) {
        std::function<void()> report;
        {
            std::lock_guard lock(m_mutex);
            if (m_reports.empty()) {
                // Cleared under the lock, so a Post that arrives later sees false and queues a new
                // drain.
                m_drainPosted = false;
                return;
            }
            // Checked every few reports: reading the clock costs more than a report.
            if (done % 16 == 15 && std::chrono::steady_clock::now() >= end) {
                QMetaObject::invokeMethod(this, &RunReportQueue::DrainSlice, Qt::QueuedConnection);
                return;
            }
            report = std::move(m_reports.front());
            m_reports.pop_front();
        }
        report();
    }
}

void RunReportQueue::Drain() {
    for (;;) {
        std::function<void()> report;
        {
            std::lock_guard lock(m_mutex);
            if (m_reports.empty()) return;
            report = std::move(m_reports.front());
            m_reports.pop_front();
        }
        report();
    }
}

}  // namespace ks
