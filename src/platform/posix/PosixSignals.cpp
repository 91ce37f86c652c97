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

#include "ErrnoPosix.h"
#include "Errors.h"
#include "Posix.h"

namespace platform {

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
int outputReadFd = -1;
std::atomic<long long> outputCount{0};
std::atomic<const char*> pendingBytes{nullptr};  // what write() is being given
std::atomic<size_t> pendingSize{0};
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<size_t>::is_always_lock_free);

// The actions in force before the first live object, restored after the last.
int users = 0;
std::vector<int> handled;  // the signals whose action was replaced
sigset_t held;             // those of them that THeld holds back
struct sigaction savedActions[NSIG];
struct sigaction savedFileSize;

// Only async-signal-safe calls from here on.

// Whether the `size` bytes of the output from `at` are `expected`.
bool OutputHolds(off_t at, const char* expected, size_t size) {
    char block[4096];
    while (size > 0) {
        const size_t want = size < sizeof block ? size : sizeof block;
        const ssize_t n = Posix().Pread(outputReadFd, block, want, at);
        if (n <= 0 || std::memcmp(block, expected, static_cast<size_t>(n)) != 0) return false;
        at += n;
        expected += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void Undo() {
    for (TFileSlot& f : files)
        if (f.state.load() == kArmed) Posix().Unlinkat(f.dir, f.name, 0);
    if (!outputArmed.load()) return;
    // Read in this order: a write's bytes are counted before they stop being in flight.
    const off_t counted = outputLength + static_cast<off_t>(outputCount.load());
    const char* pending = pendingBytes.load();
    const size_t inFlight = pending ? pendingSize.load() : 0;
    struct stat st {};
    if (Posix().Fstat(outputFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == outputLength) return;
    // Past the counted bytes, only a prefix of those in flight, as they were given.
    const bool ours = st.st_size == counted ||
                      (st.st_size > counted && st.st_size - counted <= static_cast<off_t>(inFlight) &&
                       OutputHolds(counted, pending, static_cast<size_t>(st.st_size - counted)));
    if (ours) (void)!Posix().Ftruncate(outputFd, outputLength);
}

extern "C" void UndoAndDie(int sig) {
    const int saved = errno;
    Undo();
    // SA_RESETHAND has restored the default action; the signal stays blocked
    // until this handler returns, and then ends the process.
    Posix().Raise(sig);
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
    sigemptyset(&held);
    for (const int sig : signals) {
        struct sigaction now {};
        if (Posix().Sigaction(sig, nullptr, &now) != 0) continue;
        if ((now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL) continue;
        savedActions[sig] = now;
        if (Posix().Sigaction(sig, &cleanup, nullptr) != 0) continue;
        handled.push_back(sig);
        // A fault of the process itself cannot wait (the kernel ends the process at once).
        if (sig != SIGSEGV && sig != SIGBUS && sig != SIGILL && sig != SIGFPE && sig != SIGTRAP && sig != SIGSYS)
            sigaddset(&held, sig);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    Posix().Sigaction(SIGXFSZ, &ignore, &savedFileSize);
}

void Restore() {
    for (const int sig : handled) Posix().Sigaction(sig, &savedActions[sig], nullptr);
    handled.clear();
    Posix().Sigaction(SIGXFSZ, &savedFileSize, nullptr);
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
    if (slot_ < 0) throw posix::InOutErrorOf(EMFILE);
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

TSignalCleanup::THeld::THeld(bool hold) : hold_(hold) {
    if (hold_) Posix().Sigmask(SIG_BLOCK, &held, &old_);
}

TSignalCleanup::THeld::~THeld() {
    if (hold_) Posix().Sigmask(SIG_SETMASK, &old_, nullptr);
}

void TSignalCleanup::TrackOutput(int fd, int readFd, off_t length) {
    outputArmed.store(0);
    outputFd = fd;
    outputReadFd = readFd;
    outputLength = length;
    outputCount.store(0);
    pendingBytes.store(nullptr);
    outputArmed.store(1);
    output_ = true;
}

bool TSignalCleanup::Holding() const { return output_ && outputReadFd < 0; }

void TSignalCleanup::WritingOutput(const char* bytes, size_t size) {
    if (!output_ || outputReadFd < 0) return;
    pendingSize.store(size);
    pendingBytes.store(bytes);
}

void TSignalCleanup::CountOutput(size_t bytes) {
    if (!output_) return;
    outputCount.fetch_add(static_cast<long long>(bytes));
    pendingBytes.store(nullptr);
}

void TSignalCleanup::WriteDone() {
    if (output_) pendingBytes.store(nullptr);
}

void TSignalCleanup::ResetOutputCount() {
    if (output_) outputCount.store(0);
}

void TSignalCleanup::UntrackOutput() {
    if (!output_) return;
    outputArmed.store(0);
    output_ = false;
}

}  // namespace platform
