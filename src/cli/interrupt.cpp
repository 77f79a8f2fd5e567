#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace ks {
namespace {

std::atomic<bool> g_stopRequested{false};
const char* g_notice = "";

void OnInterrupt(int) {
    if (g_stopRequested.exchange(true)) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, g_notice, std::strlen(g_notice));
}

}  // namespace

std::atomic<bool>& StopOnInterrupt(const char* notice) {
    g_notice = notice;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    return g_stopRequested;
}

}  // namespace ks
