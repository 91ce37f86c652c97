#include "PosixSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace classgen {

namespace {

constexpr int kFatal[3] = {SIGINT, SIGTERM, SIGHUP};

// What the handler removes. It reads the name only while `armed` is set, and
// Track and Untrack change the name only while it is clear.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> armed{0};
int trackedDir = -1;
char trackedName[64];

extern "C" void RemoveTrackedAndDie(int sig) {
    if (armed.load()) unlinkat(trackedDir, trackedName, 0);
    // SA_RESETHAND has restored the default action and SA_NODEFER left the
    // signal unblocked, so this ends the process by the same signal.
    raise(sig);
}

}  // namespace

TSignalCleanup::TSignalCleanup() {
    struct sigaction cleanup {};
    cleanup.sa_handler = RemoveTrackedAndDie;
    sigemptyset(&cleanup.sa_mask);
    cleanup.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int i = 0; i < 3; ++i) {
        sigaction(kFatal[i], nullptr, &saved_[i]);
        installed_[i] = !(saved_[i].sa_flags & SA_SIGINFO) && saved_[i].sa_handler == SIG_DFL;
        if (installed_[i]) sigaction(kFatal[i], &cleanup, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &savedFileSize_);
}

TSignalCleanup::~TSignalCleanup() {
    Untrack();
    for (int i = 0; i < 3; ++i)
        if (installed_[i]) sigaction(kFatal[i], &saved_[i], nullptr);
    sigaction(SIGXFSZ, &savedFileSize_, nullptr);
}

void TSignalCleanup::Track(int dirfd, const char* name) {
    armed.store(0);
    trackedDir = dirfd;
    std::strncpy(trackedName, name, sizeof trackedName - 1);
    trackedName[sizeof trackedName - 1] = '\0';
    armed.store(1);
}

void TSignalCleanup::Untrack() { armed.store(0); }

}  // namespace classgen
