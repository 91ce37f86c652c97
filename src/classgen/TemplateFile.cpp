// Reading a template file through its 4096-byte window.
#include "TemplateFile.h"

#include <cstdint>
#include <cstring>

#include "Errors.h"

namespace classgen {

namespace {

// Large reads, few system calls; a window is at most 4096 of these bytes.
// The buffer starts small (most templates are) and grows while the file
// goes on.
constexpr size_t kFirstBufferSize = 16 * 1024;
constexpr size_t kBufferSize = 256 * 1024;
constexpr size_t kNone = static_cast<size_t>(-1);

// One past the last LF among window[1..4094], or kNone.
size_t WindowCut(const char* window) {
    for (size_t i = kWindowSize - 2; i >= 1; --i)
        if (window[i] == '\n') return i + 1;
    return kNone;
}

}  // namespace

size_t CountLineFeeds(const char* p, size_t n) {
    size_t count = 0, i = 0;
#if defined(__GNUC__)
    // Sixteen bytes at a time: each lane that holds an LF compares as -1;
    // the lanes are summed before any of them can overflow.
    typedef signed char TVector __attribute__((vector_size(16)));
    const TVector lf = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                        '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
    while (n - i >= 16) {
        TVector sum = {};
        for (int round = 0; round < 127 && n - i >= 16; ++round, i += 16) {
            TVector v;
            std::memcpy(&v, p + i, 16);
            sum += v == lf;
        }
        for (int lane = 0; lane < 16; ++lane) count += static_cast<size_t>(-sum[lane]);
    }
#endif
    for (; i < n; ++i) count += p[i] == '\n';
    return count;
}

size_t TMemoryReader::Read(char* buffer, size_t count) {
    const size_t n = count < rest_.size() ? count : rest_.size();
    if (n == 0) return 0;
    std::memcpy(buffer, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
}

TTemplateFileSource::TTemplateFileSource(const std::string& fileName, ETemplateKind kind,
                                         TPlatform& platform)
    : TTemplateFileSource(kind == ETemplateKind::kStream ? platform.OpenTemplateStream(fileName)
                                                         : platform.OpenTemplate(fileName)) {
    if (!reader_) throw EFOpenError(fileName);
}

TTemplateFileSource::TTemplateFileSource(std::unique_ptr<TTemplateReader> reader)
    : reader_(std::move(reader)), nul_(kNone) {
    if (reader_) buf_.reset(new char[capacity_ = kFirstBufferSize]);
}

TTemplateFileSource::~TTemplateFileSource() = default;

std::string_view TTemplateFileSource::NextRun() {
    if (ended_) return {};
    if (pos_ == cut_) StartWindow();
    if (pos_ == nul_) {  // its window cannot fail unless it starts one (TemplateFile.h)
        ended_ = endedAtNul_ = true;
        return {};
    }
    if (pos_ == len_) {  // only at the end of the file: windows are filled ahead
        ended_ = true;
        return {};
    }
    size_t limit = cut_;
    if (nul_ != kNone && nul_ < limit) limit = nul_;
    const std::string_view run(buf_.get() + pos_, limit - pos_);
    pos_ = limit;
    return run;
}

void TTemplateFileSource::StartWindow() {
    line_ += windowLines_;
    window_ = pos_;
    Fill(window_);
    if (len_ - window_ < kWindowSize) {  // the file's tail: never tested
        cut_ = len_;
        windowLines_ = 0;
        return;
    }
    const size_t cut = WindowCut(buf_.get() + window_);
    if (cut == kNone) Fail(window_, line_);
    cut_ = window_ + cut;
    windowLines_ = CountLineFeeds(buf_.get() + window_, cut);
}

void TTemplateFileSource::Fill(size_t from) {
    if (len_ - from >= kWindowSize || eof_) return;
    if (capacity_ - from < kWindowSize) {
        const size_t keep = window_ < from ? window_ : from;
        if (capacity_ < kBufferSize) {
            std::unique_ptr<char[]> bigger(new char[capacity_ * 2]);
            std::memcpy(bigger.get() + keep, buf_.get() + keep, len_ - keep);
            buf_ = std::move(bigger);
            capacity_ *= 2;
        }
        Compact(keep);
        from -= keep;
    }
    while (len_ - from < kWindowSize && ReadMore() != 0) {
    }
}

size_t TTemplateFileSource::ReadMore() {
    if (eof_ || len_ == capacity_) return 0;
    const size_t n = reader_->Read(buf_.get() + len_, capacity_ - len_);
    if (n == 0) {
        eof_ = true;
        return 0;
    }
    len_ += n;
    if (nul_ == kNone) {
        const void* nul = std::memchr(buf_.get() + nulSearched_, '\0', len_ - nulSearched_);
        if (nul) nul_ = static_cast<size_t>(static_cast<const char*>(nul) - buf_.get());
        nulSearched_ = len_;
    }
    return n;
}

void TTemplateFileSource::Compact(size_t keep) {
    std::memmove(buf_.get(), buf_.get() + keep, len_ - keep);
    len_ -= keep;
    base_ += keep;
    pos_ -= keep;
    window_ -= keep;
    cut_ -= keep;
    nulSearched_ -= keep;
    if (nul_ != kNone) nul_ -= keep;
}

void TTemplateFileSource::Fail(size_t at, size_t line) {
    fault_ = TWindowFault{base_ + at, line, buf_[at] == '\0'};
    throw EParserError(line);
}

void TTemplateFileSource::ScanOn(size_t offset, const std::function<bool(std::string_view)>& visit) {
    ended_ = true;  // the runs are dropped below: no more of them
    size_t from = offset - base_;
    for (;;) {
        if (from < len_ && !visit(std::string_view(buf_.get() + from, len_ - from))) return;
        base_ += len_;
        len_ = from = nulSearched_ = 0;
        if (ReadMore() == 0) return;
    }
}

}  // namespace classgen
