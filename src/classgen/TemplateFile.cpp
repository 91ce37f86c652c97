// Reading a template file through its 4096-byte window.
#include "TemplateFile.h"

#include <cstdint>
#include <cstring>

#include "Errors.h"
#include "TextScan.h"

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
    : reader_(std::move(reader)) {
    if (reader_) buf_.reset(new char[capacity_ = kFirstBufferSize]);
}

TTemplateFileSource::~TTemplateFileSource() = default;

std::string_view TTemplateFileSource::NextRun() {
    if (ended_) return {};
    if (pos_ == cut_) StartWindow();
    if (pos_ == len_) {  // only at the end of the file: windows are filled ahead
        ended_ = true;
        return {};
    }
    // Ends before a "<" or at a NUL; a NUL's window cannot fail unless it
    // starts one (TemplateFile.h), which StartWindow has tested.
    const std::string_view run =
        NextTextRun(std::string_view(buf_.get() + pos_, cut_ - pos_), lineFeeds_);
    if (run.empty()) ended_ = endedAtNul_ = true;
    pos_ += run.size();
    return run;
}

void TTemplateFileSource::StartWindow() {
    window_ = pos_;
    Fill(window_);
    if (len_ - window_ < kWindowSize) {  // the file's tail: never tested
        cut_ = len_;
    } else {
        const size_t cut = WindowCut(buf_.get() + window_);
        if (cut == kNone) Fail(window_, 1 + lineFeeds_);  // every byte before it was handed out
        cut_ = window_ + cut;
    }
    if (base_ + window_ == 0) lineEnd_ = TemplateLineEndBeforeNul(std::string_view(buf_.get(), cut_));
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
    return n;
}

void TTemplateFileSource::Compact(size_t keep) {
    std::memmove(buf_.get(), buf_.get() + keep, len_ - keep);
    len_ -= keep;
    base_ += keep;
    pos_ -= keep;
    window_ -= keep;
    cut_ -= keep;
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
        len_ = from = 0;
        if (ReadMore() == 0) return;
    }
}

}  // namespace classgen
