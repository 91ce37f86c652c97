#include "TemplateFile.h"

#include <algorithm>
#include <cstring>

#include "Errors.h"
#include "Platform.h"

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
    const std::string_view searched = window.substr(1, kWindowSize - 2);
    const size_t lf = searched.rfind('\n');
    if (lf == std::string_view::npos) return std::nullopt;
    return lf + 2;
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

TTemplateFileSource::TTemplateFileSource(const std::string& fileName)
    : reader_(Platform().OpenTemplate(fileName)) {
    if (!reader_) throw EFOpenError("Cannot open file " + fileName);
}

TTemplateFileSource::~TTemplateFileSource() = default;

void TTemplateFileSource::TopUp() {
    while (len_ < kWindowSize && !eof_) {
        const size_t n = reader_->Read(buf_ + len_, kWindowSize - len_);
        if (n == 0) eof_ = true;
        len_ += n;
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
