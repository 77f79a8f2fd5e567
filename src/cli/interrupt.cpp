/*
 * Installs a SIGINT handler that sets a caller's atomic flag and writes a notice. The flag pointer
 * and the notice are kept in globals because a signal handler receives only the signal number.
 */
#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace ks {
namespace {

std::atomic<bool>* g_stopRequested = nullptr;
const char* g_notice = "";
size_t g_noticeLength = 0;

void OnInterrupt(int) {
    // exchange returns the previous value, so true means this is the second Ctrl-C: the default
    // action is restored and the signal raised again to end the program.
    if (g_stopRequested->exchange(true)) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    // The notice is written with write and the length computed in advance, so the handler itself
    // does no formatting or allocation.
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, g_notice, g_noticeLength);
}

}  // namespace

void StopOnInterrupt(std::atomic<bool>& flag, const char* notice) {
    g_stopRequested = &flag;
    g_notice = notice;
    g_noticeLength = std::strlen(notice);
    // Zero-initialised, so no flags are set and no extra signals are masked.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace ks
