// Reading a template file through its 4096-byte window.
//
// Each window starts where the previous one was cut. A window that holds
// 4096 bytes is cut just after the last LF among its bytes at offsets
// 1..4094; a full window without such an LF is a line too long
// (EParserError "Line too long on line N", N the line of its first byte).
// A shorter window (the file's tail) is never tested. At the first NUL byte
// one more window is filled from the NUL and tested, then the template ends.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform.h"

namespace classgen {

constexpr size_t kWindowSize = 4096;

// Where a full window is cut (one past its last LF at offsets 1..4094), or
// nullopt when it holds no LF there. `window` must hold kWindowSize bytes.
std::optional<size_t> WindowCut(std::string_view window);

// The line-length failure that reading `fileBytes` would meet, if any.
struct TWindowFault {
    size_t Offset;  // first byte of the failing window
    int Line;       // its line number
};
std::optional<TWindowFault> FindWindowFault(std::string_view fileBytes);

// A template file opened for reading (others may read it, not write it), read front to back
// through the window. Peek() gives the current byte, or -1 once the
// template has ended (end of file, a read error, or a NUL byte).
class TTemplateFileSource {
public:
    explicit TTemplateFileSource(const std::string& fileName);  // throws EFOpenError
    ~TTemplateFileSource();
    TTemplateFileSource(const TTemplateFileSource&) = delete;
    TTemplateFileSource& operator=(const TTemplateFileSource&) = delete;

    int Peek() {
        if (pos_ == cut_ && !Advance()) return -1;
        const auto c = static_cast<unsigned char>(buf_[pos_]);
        if (c == 0) return MeetNul();
        return c;
    }
    void Next() { ++pos_; }
    size_t Offset() const { return base_ + pos_; }

private:
    bool Advance();   // fills the next window; false at the end
    int MeetNul();    // fills and tests the window from the NUL; always -1
    void TopUp();     // reads until the buffer is full or the file ends
    // Starts a window at buf_[start]: fills it and returns where it is cut;
    // throws EParserError for a full window without a line end.
    size_t FillWindowAt(size_t start);

    std::unique_ptr<TTemplateReader> reader_;
    bool eof_ = false;
    bool ended_ = false;
    char buf_[kWindowSize];
    size_t len_ = 0;    // bytes in buf_
    size_t pos_ = 0;    // current byte within buf_
    size_t cut_ = 0;    // end of the current window within buf_
    size_t base_ = 0;   // file offset of buf_[0]
    int line_ = 1;      // line number of buf_[0]
};

}  // namespace classgen
