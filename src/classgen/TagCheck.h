// The template check of one tag, byte by byte as the expansion reads it:
// unknown names, text after the name, a missing '>', '<#' inside the tag
// and faulty '%' escapes in its parameters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "CheckReport.h"
#include "TagParams.h"

namespace classgen {

class TTagCheck {
public:
    explicit TTagCheck(TPendingDiagnostics& pending) : pending_(pending) {}

    // Whether a tag is being read (its diagnostics are not final).
    bool Open() const { return open_; }
    // A tag whose '<' is at `start` has the name `nameText` at `name`.
    void Begin(const TTextPos& start, const TTextPos& name, std::string_view nameText);
    // The next byte of its body (or its closing '>': held back until End).
    void Take(char c, const TTextPos& at);
    // The tag has ended, `closed` by a '>' or with the template, whose last
    // byte is on `lastLine`; `fault` is what its parameters fail with.
    void End(bool closed, const TParamFault* fault, size_t lastLine);
    // The expansion failed inside the tag: it read no further, and only the
    // name can still be judged.
    void Abandon();

private:
    void BodyByte(char c, const TTextPos& at);
    void StrayInTag();
    void Diagnose(bool closed, const TTextPos& closing, const TParamFault* fault, size_t lastLine);
    TDiagnostic UnknownTag() const;

    TPendingDiagnostics& pending_;
    bool open_ = false;
    bool hasHeld_ = false;           // a body byte held back: it may be the closing '>'
    char held_ = 0;
    TTextPos heldAt_;

    // The tag being read, with what its diagnostics need; nothing here
    // grows with the tag's body.
    struct TTag {
        TTextPos Start, Name;
        std::string NameText;
        size_t BodyOffset = 0;
        size_t BodyLength = 0;
        bool HasText = false;            // a byte other than a blank in the body
        TTextPos Text;                   // the first such byte
        std::string TextHead;            // the body from there, kShown + 1 bytes at most
        size_t LastText = 0;             // offset of the last such byte
        bool HasGreater = false;         // a '>' in the body (one that did not close the tag)
        TTextPos Greater;
        bool OddQuotes = false, OddApostrophes = false;  // before that '>'
        TTextPos LastQuote, LastApostrophe;
        TTagParamChecker Params;
        TTextPos Escape;                 // the latest '%' that began an escape
        bool AfterLess = false;          // a '<' then blanks: a '#' now is a stray tag start
        TTextPos Less;
        size_t Strays = 0;
        size_t LastStray = 0;            // index of the last listed one among the pending
    } tag_;
};

// The tag name of the vocabulary nearest to `name` (case-insensitive edit
// distance of at most 2), or empty when none is near.
std::string NearestTagName(std::string_view name);

}  // namespace classgen
