#include "Check.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

#include "ClassGen.h"
#include "Errors.h"
#include "Expand.h"
#include "Messages.h"
#include "TagParams.h"
#include "TemplateBytes.h"

namespace cli {

namespace {

using classgen::IsIdentCont;
using classgen::IsIdentStart;

bool IsBlank(char c) { return classgen::IsTemplateBlank(c); }

constexpr size_t kShown = 40;                    // bytes of template text quoted at most
constexpr size_t kStraysPerTag = 100;            // '<#' inside one tag listed at most
constexpr size_t kCountLimit = 64 * 1024 * 1024; // bytes read past the end to measure

bool IsKnownTag(std::string_view name) {
    const auto names = classgen::TagNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

struct TPos {
    size_t Offset = 0, Line = 1, Column = 1;
};

std::string Where(const TPos& p) {
    return "line " + std::to_string(p.Line) + ", column " + std::to_string(p.Column);
}

TDiagnostic Make(ESeverity severity, const TPos& at, std::string message) {
    return {severity, at.Offset, at.Line, at.Column, std::move(message), {}};
}

// Among diagnostics at the same offset, the order of their kinds.
enum ERank { kNulRank, kWindowRank, kTagRank, kStrayRank, kDroppedRank };

// A token being read after the fact: an identifier, or one byte.
struct TTokenGrab {
    std::string Text;  // at most kShown + 1 bytes: enough to show it and to compare it
    bool Identifier = false;
    // Takes c if it belongs to the token; false when the token has ended.
    bool Take(char c) {
        if (Text.empty()) {
            Text += c;
            Identifier = IsIdentStart(c);
            return Identifier;
        }
        if (!Identifier || !IsIdentCont(c)) return false;
        if (Text.size() <= kShown) Text += c;
        return true;
    }
};

// The tag being read, with what its diagnostics need; nothing here grows
// with the tag's body.
struct TTag {
    TPos Start, Name;
    std::string NameText;
    size_t BodyOffset = 0;
    size_t BodyLength = 0;
    bool HasText = false;            // a byte other than a blank in the body
    TPos Text;                       // the first such byte
    std::string TextHead;            // the body from there, kShown + 1 bytes at most
    size_t LastText = 0;             // offset of the last such byte
    bool HasGreater = false;         // a '>' in the body (one that did not close the tag)
    TPos Greater;
    bool OddQuotes = false, OddApostrophes = false;  // before that '>'
    TPos LastQuote, LastApostrophe;
    classgen::TTagParamChecker Params;
    TPos Escape;                     // the latest '%' that began an escape
    bool AfterLess = false;          // a '<' then blanks: a '#' now is a stray tag start
    TPos Less;
    size_t Strays = 0;
    size_t LastStray = 0;            // index of the last listed one in the pending list
};

class TChecker : public classgen::TExpandListener {
public:
    TChecker(classgen::TTemplateFileSource& source, const TDiagnosticFn& emit)
        : source_(source), emit_(emit) {}

    void Run() {
        classgen::TNullSink none;
        try {
            classgen::Expand(
                source_, [](std::string_view) { return std::optional<std::string>(); }, none, this);
            EndLookahead();
        } catch (const classgen::EParserError&) {
            WindowFailure();
            Flush();
            return;
        } catch (const classgen::EClassGenError&) {
            // A tag's parameters: its error was added when the tag ended.
        }
        if (source_.EndedAtNul()) NulWarning();
        Flush();
    }

    void OnBytes(size_t, std::string_view bytes) override {
        size_t i = 0;
        for (; i < bytes.size() && (inTag_ || Looking()); ++i) {
            const char c = bytes[i];
            if (inTag_) {
                if (hasHeld_) BodyByte(held_, heldAt_);
                held_ = c;
                heldAt_ = Here();
                hasHeld_ = true;
            } else {
                TopByte(c);
            }
            Advance(c);
        }
        if (i < bytes.size()) CountLines(bytes.substr(i));
        if (!bytes.empty()) lastByteIsLineFeed_ = bytes.back() == '\n';
    }

    void OnLess(size_t) override {
        // A '<' token ends any token being read after the fact.
        if (dropped_) DroppedNote();
        if (stray_ == EStray::AfterHash) {  // the name is this '<'
            strayName_ = {};
            strayName_.Text = "<";
        }
        if (stray_ == EStray::AfterHash || stray_ == EStray::Name) StrayAfterLess();
        stray_ = EStray::None;
        less_ = Here();
        Flush();
    }

    void OnNotTag(size_t next, bool ended) override {
        if (next > less_.Offset + 1) {
            if (ended) {
                Add(kDroppedRank, Make(ESeverity::Note, less_,
                                       "the blanks after this '<' are dropped: it ends the template"));
            } else {
                dropped_ = true;
                droppedLess_ = less_;
                droppedLineEnd_ = line_ != less_.Line;
                droppedToken_ = {};
            }
        }
        if (!ended) stray_ = EStray::Escaped;
        Flush();
    }

    void OnTagName(size_t nameOffset, std::string_view name) override {
        tag_ = TTag{};
        tag_.Start = less_;
        tag_.Name = {nameOffset, line_, nameOffset - lineStart_ + 1};
        tag_.NameText = name;
        tag_.BodyOffset = nameOffset + name.size();
        if (name == "<") {
            tag_.AfterLess = true;
            tag_.Less = tag_.Name;
        }
        inTag_ = true;
        hasHeld_ = false;
    }

    void OnTagEnd(size_t, bool closed, const classgen::TParamFault* fault) override {
        TPos closing;
        if (hasHeld_) {
            if (closed) closing = heldAt_;  // the closing '>' is no part of the body
            else BodyByte(held_, heldAt_);
        }
        inTag_ = hasHeld_ = false;
        TagDiagnostics(closed, closing, fault);
        Flush();
    }

private:
    enum class EStray { None, Escaped, AfterLess, AfterHash, Name };

    TPos Here() const { return {offset_, line_, offset_ - lineStart_ + 1}; }

    void Advance(char c) {
        if (c == '\n') {
            ++line_;
            lineStart_ = offset_ + 1;
        }
        ++offset_;
    }

    void CountLines(std::string_view bytes) {
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) {
            ++line_;
            lineStart_ = offset_ + static_cast<size_t>(lf - bytes.data()) + 1;
            p = lf + 1;
        }
        offset_ += bytes.size();
    }

    bool Looking() const { return dropped_ || stray_ != EStray::None; }

    void Add(ERank rank, TDiagnostic d) { pending_.push_back({rank, std::move(d)}); }

    // Hands over what is final: everything, once no tag and no token read
    // after the fact is open (they may still add diagnostics before it).
    void Flush() {
        if (inTag_ || Looking()) return;
        std::stable_sort(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) {
            return a.second.Offset != b.second.Offset ? a.second.Offset < b.second.Offset
                                                      : a.first < b.first;
        });
        for (const auto& [rank, d] : pending_) emit_(d);
        pending_.clear();
    }

    // Plain text, while a token after a '<' is still being read.
    void TopByte(char c) {
        if (dropped_ && !droppedToken_.Take(c)) DroppedNote();
        switch (stray_) {
            case EStray::None:
                break;
            case EStray::Escaped:  // the token copied right after a '<'
                stray_ = c == '<' ? EStray::AfterLess : EStray::None;
                strayLess_ = less_;
                strayAt_ = Here();
                break;
            case EStray::AfterLess:
                if (c == '#') stray_ = EStray::AfterHash;
                else if (!IsBlank(c)) stray_ = EStray::None;
                break;
            case EStray::AfterHash:
                if (IsBlank(c)) break;
                stray_ = EStray::Name;
                strayName_ = {};
                [[fallthrough]];
            case EStray::Name:
                if (!strayName_.Take(c)) {
                    StrayAfterLess();
                    stray_ = EStray::None;
                }
                break;
        }
        if (!Looking()) Flush();
    }

    // The template ended while a token was being read.
    void EndLookahead() {
        if (dropped_) DroppedNote();
        if (stray_ == EStray::AfterHash || stray_ == EStray::Name) {
            if (stray_ == EStray::AfterHash) strayName_ = {};
            StrayAfterLess();
        }
        stray_ = EStray::None;
    }

    void DroppedNote() {
        dropped_ = false;
        const std::string token = ShowBytes(droppedToken_.Text, kShown);
        Add(kDroppedRank,
            Make(ESeverity::Note, droppedLess_,
                 droppedLineEnd_ ? "the line end after this '<' is dropped: the output reads '<" + token +
                                       "' on one line"
                                 : "the blanks after this '<' are dropped: the output reads '<" + token + "'"));
    }

    void StrayAfterLess() {
        const std::string& name = strayName_.Text;
        TDiagnostic d = Make(ESeverity::Warning, strayAt_,
                             "'<#" + ShowBytes(name, kShown) + "' is not a tag, because it follows the '<' at " +
                                 Where(strayLess_) + "; it is copied to the output as it stands");
        d.Notes.push_back(Make(ESeverity::Note, strayAt_,
                               "a '<' that follows another '<', with or without blanks between, never "
                               "starts a tag"));
        if (name == "templatechar")
            d.Notes.push_back(Make(ESeverity::Note, strayAt_,
                                   "to write '<' and the template parameter, use '<#template>'"));
        Add(kStrayRank, std::move(d));
    }

    void BodyByte(char c, const TPos& at) {
        TTag& t = tag_;
        ++t.BodyLength;
        if (!IsBlank(c)) {
            if (!t.HasText) t.Text = at;
            t.HasText = true;
            t.LastText = at.Offset;
        }
        if (t.HasText && t.TextHead.size() <= kShown) t.TextHead += c;
        if (!t.HasGreater) {
            if (c == '>') {
                t.HasGreater = true;
                t.Greater = at;
            } else if (c == '"') {
                t.OddQuotes = !t.OddQuotes;
                t.LastQuote = at;
            } else if (c == '\'') {
                t.OddApostrophes = !t.OddApostrophes;
                t.LastApostrophe = at;
            }
        }
        t.Params.Feed(c);
        if (c == '%' && t.Params.LastEscape() == at.Offset - t.BodyOffset) t.Escape = at;
        if (t.AfterLess) {
            if (c == '#') StrayInTag();
            if (!IsBlank(c)) t.AfterLess = false;
        }
        if (c == '<') {
            t.AfterLess = true;
            t.Less = at;
        }
    }

    void StrayInTag() {
        TTag& t = tag_;
        if (++t.Strays > kStraysPerTag) return;
        t.LastStray = pending_.size();
        Add(kStrayRank, Make(ESeverity::Warning, t.Less,
                             "'<#' inside the tag at " + Where(t.Start) +
                                 " does not start a tag; it is dropped with that tag"));
    }

    void TagDiagnostics(bool closed, const TPos& closing, const classgen::TParamFault* fault) {
        const TTag& t = tag_;
        if (t.Strays > kStraysPerTag)
            pending_[t.LastStray].second.Notes.push_back(
                Make(ESeverity::Note, t.Less,
                     "and " + std::to_string(t.Strays - kStraysPerTag) +
                         " more '<#' inside this tag, not listed"));

        std::optional<size_t> last;  // the latest diagnostic of this tag
        const auto add = [&](TDiagnostic d) {
            last = pending_.size();
            Add(kTagRank, std::move(d));
        };
        const bool known = IsKnownTag(t.NameText);
        if (t.NameText.empty()) {
            add(Make(ESeverity::Warning, t.Start,
                     "'<#' at the end of the template is a tag without a name; it is replaced by nothing"));
        } else if (t.NameText == ">") {
            add(Make(ESeverity::Warning, t.Name,
                     closed ? "tag without a name: this '>' is taken as its name, so the tag runs on to "
                              "the '>' at " + Where(closing) + " and is replaced by nothing"
                            : "tag without a name: this '>' is taken as its name, so the tag runs on to "
                              "the end of the template, all of which is dropped from the output"));
        } else if (!known) {
            add(UnknownTag());
        }

        if (!closed && !t.NameText.empty() && t.NameText != ">") {
            if (t.BodyLength == 0)
                add(Make(ESeverity::Note, t.Start, "tag has no closing '>'; it ends with the template"));
            else if (!t.HasText)
                add(Make(ESeverity::Warning, t.Start,
                         "tag has no closing '>': it ends with the template, and the blanks after its "
                         "name are dropped"));
            else
                add(Make(ESeverity::Warning, t.Start,
                         "tag has no closing '>': it swallows the rest of the template, up to line " +
                             std::to_string(lastByteIsLineFeed_ ? line_ - 1 : line_) +
                             ", which is dropped from the output"));
        } else if (closed && known && t.HasText) {
            const size_t length = t.LastText - t.Text.Offset + 1;
            const std::string_view text = std::string_view(t.TextHead).substr(0, length);
            add(Make(ESeverity::Warning, t.Text,
                     "'" + ShowBytes(text, kShown) + "' after the tag name belongs to the tag and is dropped from the output"));
        }
        if (last && t.HasGreater) {
            for (const auto& [odd, at, what] :
                 {std::tuple{t.OddQuotes, t.LastQuote, "double quote"},
                  std::tuple{t.OddApostrophes, t.LastApostrophe, "apostrophe"}}) {
                if (!odd) continue;
                pending_[*last].second.Notes.push_back(
                    Make(ESeverity::Note, at,
                         std::string("this ") + what + " is unpaired, so the '>' at " + Where(t.Greater) +
                             " does not close the tag"));
            }
        }

        if (fault) {
            TDiagnostic d = Make(ESeverity::Error, t.Escape,
                                 "bad '%' escape in a tag parameter; generation fails with \"" +
                                     ShowBytes(fault->Message, std::string::npos) + "\"");
            d.Notes.push_back(Make(ESeverity::Note, t.Escape,
                                   "in a tag's parameters, write '%%' for a '%' sign; any other '%' "
                                   "must be followed by two hexadecimal digits"));
            Add(kTagRank, std::move(d));
        }
    }

    TDiagnostic UnknownTag() const {
        const TTag& t = tag_;
        std::string message = "unknown tag '" + ShowBytes(t.NameText, kShown) + "' will be replaced by nothing";
        const std::string nearest = NearestTagName(t.NameText);
        if (!nearest.empty()) {
            message += "; did you mean '" + nearest + "'?";
            if (Lower(t.NameText) == nearest) message += " (tag names are case-sensitive)";
        }
        TDiagnostic d = Make(ESeverity::Warning, t.Name, std::move(message));
        if (!IsIdentStart(t.NameText[0]))
            d.Notes.push_back(Make(ESeverity::Note, t.Name,
                                   "a tag name starts with a letter or '_'; any other byte is a name of "
                                   "its own"));
        return d;
    }

    // Counts the file's bytes from `offset` on, up to kCountLimit.
    size_t CountOn(size_t offset, bool toLineEnd) {
        size_t n = 0;
        source_.ScanOn(offset, [&](std::string_view bytes) {
            const size_t lf = toLineEnd ? bytes.find('\n') : std::string_view::npos;
            n += lf == std::string_view::npos ? bytes.size() : lf;
            return lf == std::string_view::npos && n <= kCountLimit;
        });
        return n;
    }

    static std::string Bytes(size_t n) {
        return n > kCountLimit ? "more than " + std::to_string(kCountLimit) + " bytes" : std::to_string(n) + " bytes";
    }

    void NulWarning() {
        Add(kNulRank, Make(ESeverity::Warning, Here(),
                           "NUL byte: the template ends here; the rest of the file (" +
                               Bytes(CountOn(offset_, false)) + " from here on) is ignored"));
    }

    // The expansion failed at the window that starts here: it read nothing
    // beyond, and neither does the check (a tag still open says no more).
    void WindowFailure() {
        if (inTag_ && !tag_.NameText.empty() && tag_.NameText != ">" && !IsKnownTag(tag_.NameText))
            Add(kTagRank, UnknownTag());
        inTag_ = dropped_ = false;
        stray_ = EStray::None;
        const auto& fault = source_.WindowFault();
        const std::string failure =
            "generation fails with \"Line too long on line " + std::to_string(fault->Line) + "\"";
        if (fault->AtNul) {
            NulWarning();
            TDiagnostic d = Make(ESeverity::Error, Here(),
                                 "no line end within the 4096 bytes read from this NUL byte on; " + failure);
            d.Notes.push_back(Make(ESeverity::Note, Here(),
                                   "the text after a NUL byte is ignored, but one more block of 4096 bytes "
                                   "is still read from the NUL and must hold a line end"));
            Add(kWindowRank, std::move(d));
            return;
        }
        TPos line = Here();
        size_t length = CountOn(offset_, true);
        if (length == 0) {  // a window that starts with an empty line fails for the line after it
            line = {offset_ + 1, line_ + 1, 1};
            length = CountOn(line.Offset, true);
        }
        TDiagnostic d = Make(ESeverity::Error, Here(), "line too long; " + failure);
        d.Notes.push_back(Make(ESeverity::Note, line,
                               "this line is " + Bytes(length) +
                                   " long; the template is read in blocks of 4096 bytes, each of which must "
                                   "hold a line end before its last byte, so only lines of up to 4093 bytes "
                                   "are always safe"));
        Add(kWindowRank, std::move(d));
    }

    classgen::TTemplateFileSource& source_;
    const TDiagnosticFn& emit_;
    std::vector<std::pair<ERank, TDiagnostic>> pending_;

    size_t offset_ = 0, line_ = 1, lineStart_ = 0;
    bool lastByteIsLineFeed_ = false;
    TPos less_;                      // the latest '<' token

    bool inTag_ = false;
    TTag tag_;
    bool hasHeld_ = false;           // a body byte held back: it may be the closing '>'
    char held_ = 0;
    TPos heldAt_;

    bool dropped_ = false;           // reading the token after dropped blanks
    TPos droppedLess_;
    bool droppedLineEnd_ = false;
    TTokenGrab droppedToken_;

    EStray stray_ = EStray::None;    // reading a '<#' right after a '<'
    TPos strayLess_, strayAt_;
    TTokenGrab strayName_;
};

const char* SeverityName(ESeverity s) {
    switch (s) {
        case ESeverity::Error: return "error";
        case ESeverity::Warning: return "warning";
        case ESeverity::Note: return "note";
    }
    return "";
}

}  // namespace

std::string ShowFileName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) out += ShowBytes(std::string_view(&c, 1));
        else out += c;
    }
    return out;
}

void CheckTemplate(classgen::TTemplateFileSource& source, const TDiagnosticFn& emit) {
    TChecker(source, emit).Run();
}

std::vector<TDiagnostic> CheckTemplateBytes(std::string_view fileBytes) {
    classgen::TTemplateFileSource source(std::make_unique<classgen::TMemoryReader>(fileBytes));
    std::vector<TDiagnostic> out;
    CheckTemplate(source, [&](const TDiagnostic& d) { out.push_back(d); });
    return out;
}

std::string FormatDiagnostic(const std::string& fileName, const TDiagnostic& d) {
    std::string out = ShowFileName(fileName) + ":" + std::to_string(d.Line) + ":" + std::to_string(d.Column) +
                      ": " + SeverityName(d.Severity) + ": " + d.Message + "\n";
    for (const TDiagnostic& note : d.Notes) out += FormatDiagnostic(fileName, note);
    return out;
}

std::string NearestTagName(std::string_view name) {
    const std::string lower = Lower(name);
    std::string best;
    size_t bestDistance = 3;
    for (std::string_view known : classgen::TagNames()) {
        const size_t d = EditDistance(lower, known);
        if (d < bestDistance) {
            bestDistance = d;
            best = known;
        }
    }
    return best;
}

}  // namespace cli
