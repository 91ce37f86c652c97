#include "TemplateFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Errors.h"
#include "Posix.h"

namespace classgen {

namespace {

int CountLineFeeds(const char* p, size_t n) {
    return static_cast<int>(std::count(p, p + n, '\n'));
}

EParserError LineTooLong(int line) {
    return EParserError("Line too long on line " + std::to_string(line));
}

}  // namespace

std::optional<size_t> WindowCut(std::string_view window) {
    // Neither the first nor the last byte of the window is searched.
    const void* lf = memrchr(window.data() + 1, '\n', kWindowSize - 2);
    if (lf == nullptr) return std::nullopt;
    return static_cast<const char*>(lf) - window.data() + 1;
}

std::optional<TWindowFault> FindWindowFault(std::string_view bytes) {
    const size_t nul = bytes.find('\0');
    const size_t end = std::min(nul, bytes.size());
    size_t start = 0;
    int line = 1;
    // Every window that starts before the template's end is reached.
    while (start < end && bytes.size() - start >= kWindowSize) {
        const auto cut = WindowCut(bytes.substr(start, kWindowSize));
        if (!cut) return TWindowFault{start, line};
        line += CountLineFeeds(bytes.data() + start, *cut);
        start += *cut;
    }
    if (nul != std::string_view::npos && bytes.size() - nul >= kWindowSize &&
        !WindowCut(bytes.substr(nul, kWindowSize)))
        return TWindowFault{nul, 1 + CountLineFeeds(bytes.data(), nul)};
    return std::nullopt;
}

TTemplateFileSource::TTemplateFileSource(const std::string& fileName) {
    // O_NONBLOCK only so that opening a FIFO cannot hang; cleared below.
    fd_ = Posix().Open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd_ < 0) throw EFOpenError("Cannot open file " + fileName);
    struct stat st {};
    // Others may read the template meanwhile, but not hold it for writing.
    const bool ok = fstat(fd_, &st) == 0 && !S_ISDIR(st.st_mode) &&
                    !(flock(fd_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK);
    if (!ok) {
        Posix().Close(fd_);
        fd_ = -1;
        throw EFOpenError("Cannot open file " + fileName);
    }
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

TTemplateFileSource::~TTemplateFileSource() {
    if (fd_ >= 0) Posix().Close(fd_);  // closing also drops the lock
}

void TTemplateFileSource::TopUp() {
    while (len_ < kWindowSize && !eof_) {
        const ssize_t n = Posix().Read(fd_, buf_ + len_, kWindowSize - len_);
        if (n > 0) len_ += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else eof_ = true;  // a read error counts as the end of the file
    }
}

size_t TTemplateFileSource::FillWindowAt(size_t start) {
    line_ += CountLineFeeds(buf_, start);
    std::memmove(buf_, buf_ + start, len_ - start);
    len_ -= start;
    base_ += start;
    pos_ = cut_ = 0;
    TopUp();
    if (len_ < kWindowSize) return len_;  // the file's tail: never tested
    const auto cut = WindowCut(std::string_view(buf_, len_));
    if (!cut) throw LineTooLong(line_);
    return *cut;
}

bool TTemplateFileSource::Advance() {
    if (ended_) return false;
    cut_ = FillWindowAt(cut_);
    if (len_ == 0) ended_ = true;
    return !ended_;
}

int TTemplateFileSource::MeetNul() {
    // One more window is filled from the NUL and tested; then the template ends.
    ended_ = true;
    FillWindowAt(pos_);
    len_ = 0;
    return -1;
}

}  // namespace classgen
