// Reading a template file through its 4096-byte window.
//
// Each window starts where the previous one was cut. A window that holds
// 4096 bytes is cut just after the last LF among its bytes at offsets
// 1..4094; a full window without such an LF is a line too long
// (EParserError "Line too long on line N", N the line of its first byte).
// A shorter window (the file's tail) is never tested. At the first NUL byte
// one more window is filled from the NUL and tested, then the template ends.
// Only a NUL that starts a window can fail that test, and it is tested as
// that window: a NUL inside a full window lies before the window's last LF,
// which is then 1 to 4093 bytes after the NUL, and a NUL in the tail has no
// full window after it.
//
// The window is a rule about offsets and line ends, not about reads: the
// file is read in large blocks, and a window is tested exactly when the
// expansion reaches its first byte.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Expand.h"
#include "Platform.h"

namespace classgen {

constexpr size_t kWindowSize = 4096;

// What a template file may be: only a regular file, which never keeps its
// reader waiting (Generate), or also a FIFO, a pipe or a device, read as
// `cat` reads them (the command line's expand and check).
enum class ETemplateKind { kRegularFile, kStream };

// A template file opened for reading (others may read it, not write it),
// handed to the expansion in runs that never cross a window's start or the
// template's end.
class TTemplateFileSource : public TTemplateSource {
public:
    // Opens the file through `platform`. Throws EFOpenError.
    explicit TTemplateFileSource(const std::string& fileName,
                                 ETemplateKind kind = ETemplateKind::kRegularFile,
                                 TPlatform& platform = Platform());
    // Reads through `reader` instead (any sizes of reads will do).
    explicit TTemplateFileSource(std::unique_ptr<TTemplateReader> reader);
    ~TTemplateFileSource() override;
    TTemplateFileSource(const TTemplateFileSource&) = delete;
    TTemplateFileSource& operator=(const TTemplateFileSource&) = delete;

    std::string_view NextRun() override;
    std::string_view LineEnd() const override { return lineEnd_; }

    // The window that failed, once NextRun has thrown EParserError.
    struct TWindowFault {
        size_t Offset;  // its first byte
        size_t Line;    // that byte's line
        bool AtNul;     // it starts at the template's first NUL byte
    };
    const std::optional<TWindowFault>& WindowFault() const { return fault_; }

    // Whether the template ended at a NUL byte, once NextRun has returned
    // an empty run.
    bool EndedAtNul() const { return endedAtNul_; }

    // Hands the file's bytes from `offset` on to `visit`, block by block,
    // until it returns false or the file ends: for a tool that looks past
    // where the expansion stopped. `offset` must be the start of the window
    // that failed, the NUL the template ended at, or later.
    void ScanOn(size_t offset, const std::function<bool(std::string_view)>& visit);

private:
    void StartWindow();        // at pos_: fills and tests it
    void Fill(size_t from);    // until 4096 bytes from `from` are held or the file ends
    size_t ReadMore();         // one read after what is held; 0 at the end
    void Compact(size_t keep); // drops the bytes before buffer index `keep`
    [[noreturn]] void Fail(size_t at, size_t line);

    std::unique_ptr<TTemplateReader> reader_;
    std::unique_ptr<char[]> buf_;
    size_t capacity_ = 0;      // bytes buf_ can hold
    size_t len_ = 0;           // bytes held
    size_t base_ = 0;          // file offset of buf_[0]
    size_t pos_ = 0;           // start of the next run
    size_t window_ = 0;        // start of the current window
    size_t cut_ = 0;           // start of the next window
    size_t lineFeeds_ = 0;     // LFs in the runs handed out
    std::string_view lineEnd_ = kCrLf;
    bool eof_ = false;
    bool ended_ = false;
    bool endedAtNul_ = false;
    std::optional<TWindowFault> fault_;
};

// Bytes held in memory, read as if they were a file's.
class TMemoryReader : public TTemplateReader {
public:
    explicit TMemoryReader(std::string_view bytes) : rest_(bytes) {}
    size_t Read(char* buffer, size_t count) override;

private:
    std::string_view rest_;
};

}  // namespace classgen
