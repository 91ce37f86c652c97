// The handler that undoes what live TSignalCleanup objects registered (a
// temporary file, bytes in standard output) and then ends the process by
// the same signal; the actions it replaced come back after the last one.
#include "PosixSignals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "Errors.h"

namespace classgen {

namespace {

// The signals whose default action ends the process, SIGKILL and SIGSTOP
// aside (they cannot be caught) and SIGXFSZ (ignored instead); the
// real-time ones are added when the actions are set.
constexpr int kEnding[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// What the handler undoes. It reads a slot's name only while the slot is
// armed, and Track changes a name only while its slot is not; the same for
// the output's place.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<long long>::is_always_lock_free);

enum : int { kFree, kHeld, kArmed };

struct TFileSlot {
    std::atomic<int> state{kFree};
    int dir = -1;
    char name[64] = {};
};
TFileSlot files[TSignalCleanup::kMaxTracked];

std::atomic<int> outputArmed{0};
int outputFd = -1;
off_t outputLength = 0;
std::atomic<long long> outputCount{0};

// The actions in force before the first live object, restored after the last.
int users = 0;
std::vector<int> handled;  // the signals whose action was replaced
struct sigaction savedActions[NSIG];
struct sigaction savedFileSize;

// Only async-signal-safe calls from here on.
void Undo() {
    for (TFileSlot& f : files)
        if (f.state.load() == kArmed) unlinkat(f.dir, f.name, 0);
    const long long count = outputCount.load();
    if (!outputArmed.load() || count == 0) return;
    struct stat st {};
    if (fstat(outputFd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == outputLength + count)
        (void)!ftruncate(outputFd, outputLength);
}

extern "C" void UndoAndDie(int sig) {
    const int saved = errno;
    Undo();
    // SA_RESETHAND has restored the default action; the signal stays blocked
    // until this handler returns, and then ends the process.
    raise(sig);
    errno = saved;
}

void Install() {
    struct sigaction cleanup {};
    cleanup.sa_handler = UndoAndDie;
    sigfillset(&cleanup.sa_mask);  // nothing interrupts the undoing
    cleanup.sa_flags = SA_RESETHAND;
    std::vector<int> signals(std::begin(kEnding), std::end(kEnding));
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
    handled.clear();
    for (const int sig : signals) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0) continue;
        if ((now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL) continue;
        savedActions[sig] = now;
        if (sigaction(sig, &cleanup, nullptr) == 0) handled.push_back(sig);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &savedFileSize);
}

void Restore() {
    for (const int sig : handled) sigaction(sig, &savedActions[sig], nullptr);
    handled.clear();
    sigaction(SIGXFSZ, &savedFileSize, nullptr);
}

}  // namespace

TSignalCleanup::TSignalCleanup() {
    if (users++ == 0) Install();
}

TSignalCleanup::~TSignalCleanup() {
    Untrack();
    if (slot_ >= 0) files[slot_].state.store(kFree);
    UntrackOutput();
    if (--users == 0) Restore();
}

void TSignalCleanup::Track(int dirfd, const char* name) {
    for (int i = 0; slot_ < 0 && i < kMaxTracked; ++i) {
        int expected = kFree;
        if (files[i].state.compare_exchange_strong(expected, kHeld)) slot_ = i;
    }
    if (slot_ < 0) throw EInOutError::FromErrno(EMFILE);
    TFileSlot& f = files[slot_];
    f.state.store(kHeld);
    f.dir = dirfd;
    std::strncpy(f.name, name, sizeof f.name - 1);
    f.name[sizeof f.name - 1] = '\0';
    f.state.store(kArmed);
}

void TSignalCleanup::Untrack() {
    if (slot_ >= 0) files[slot_].state.store(kHeld);
}

void TSignalCleanup::TrackOutput(int fd, off_t length) {
    outputArmed.store(0);
    outputFd = fd;
    outputLength = length;
    outputCount.store(0);
    outputArmed.store(1);
    output_ = true;
}

void TSignalCleanup::CountOutput(size_t bytes) {
    if (output_) outputCount.fetch_add(static_cast<long long>(bytes));
}

void TSignalCleanup::ResetOutputCount() {
    if (output_) outputCount.store(0);
}

void TSignalCleanup::UntrackOutput() {
    if (!output_) return;
    outputArmed.store(0);
    output_ = false;
}

}  // namespace classgen
