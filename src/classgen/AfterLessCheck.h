// The template check of what follows a '<' that starts no tag: blanks the
// expansion drops after it, and a '<#' right after it that is no tag.
// Both are known only once the token after them has been read.
#pragma once

#include <cstddef>
#include <string>

#include "CheckReport.h"

namespace classgen {

class TAfterLessCheck {
public:
    explicit TAfterLessCheck(TPendingDiagnostics& pending) : pending_(pending) {}

    // Whether a token after a '<' is still being read (the diagnostics
    // before it are not final).
    bool Looking() const { return dropped_ || stray_ != EStray::None; }
    // A '<' token: it ends any token being read.
    void Less();
    // The '<' at `less` starts no tag; the expansion dropped the blanks
    // after it up to `next` (the template ended there when `ended`).
    // `line` is the line of `next`.
    void NotTag(const TTextPos& less, size_t next, bool ended, size_t line);
    // The next byte of plain text, at `at`.
    void Take(char c, const TTextPos& at);
    // The template ended while a token was being read.
    void End();
    // The expansion failed: it read no further.
    void Abandon();

private:
    // A token being read after the fact: an identifier, or one byte.
    struct TTokenGrab {
        std::string Text;  // at most kShown + 1 bytes: enough to show it and to compare it
        bool Identifier = false;
        // Takes c if it belongs to the token; false when the token has ended.
        bool Take(char c);
    };

    enum class EStray { None, Escaped, AfterLess, AfterHash, Name };

    void DroppedNote();
    void StrayAfterLess();

    TPendingDiagnostics& pending_;

    bool dropped_ = false;           // reading the token after dropped blanks
    TTextPos droppedLess_;
    bool droppedLineEnd_ = false;
    TTokenGrab droppedToken_;

    EStray stray_ = EStray::None;    // reading a '<#' right after a '<'
    TTextPos strayLess_, strayAt_;
    TTokenGrab strayName_;
};

}  // namespace classgen
