#include "Check.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Expand.h"
#include "Messages.h"
#include "TagParams.h"
#include "TemplateBytes.h"
#include "TemplateFile.h"

namespace cli {

namespace {

using classgen::IsIdentCont;
using classgen::IsIdentStart;

bool IsBlank(char c) { return classgen::IsTemplateBlank(c); }

bool IsKnownTag(std::string_view name) {
    const auto names = classgen::TagNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The token at `pos`: an identifier, or one byte.
std::string_view TokenAt(std::string_view text, size_t pos) {
    if (pos >= text.size()) return {};
    size_t end = pos + 1;
    if (IsIdentStart(text[pos]))
        while (end < text.size() && IsIdentCont(text[end])) ++end;
    return text.substr(pos, end - pos);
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

// Sees every tag and every dropped run of blanks, without stopping at a
// faulty parameter: the checker reports those itself.
class TCollector : public classgen::TExpandListener {
public:
    void OnTag(const classgen::TTagEvent& tag) override { Tags.push_back(tag); }
    void OnDroppedBlanks(size_t lessOffset, size_t count) override {
        Dropped.emplace_back(lessOffset, count);
    }
    bool DecodesParams() const override { return false; }

    std::vector<classgen::TTagEvent> Tags;
    std::vector<std::pair<size_t, size_t>> Dropped;
};

class TChecker {
public:
    explicit TChecker(std::string_view file)
        : file_(file), lines_(file), template_(file.substr(0, std::min(file.find('\0'), file.size()))) {}

    std::vector<TDiagnostic> Run() {
        CheckNul();
        CheckWindows();
        TCollector collector;
        classgen::ExpandText(template_, [](std::string_view) { return std::optional<std::string>(); },
                             &collector);
        for (const auto& tag : collector.Tags) CheckTag(tag);
        CheckStrayTagStarts(collector.Tags);
        for (const auto& [less, count] : collector.Dropped) NoteDroppedBlanks(less, count);
        std::stable_sort(out_.begin(), out_.end(),
                         [](const TDiagnostic& a, const TDiagnostic& b) { return a.Offset < b.Offset; });
        return std::move(out_);
    }

private:
    std::string Where(size_t offset) const {
        return "line " + std::to_string(lines_.Line(offset)) + ", column " +
               std::to_string(lines_.Column(offset));
    }

    TDiagnostic& Add(ESeverity severity, size_t offset, std::string message) {
        out_.push_back({severity, offset, std::move(message), {}});
        return out_.back();
    }

    void CheckNul() {
        if (template_.size() == file_.size()) return;
        Add(ESeverity::Warning, template_.size(),
            "NUL byte: the template ends here; the rest of the file (" +
                std::to_string(file_.size() - template_.size()) + " bytes from here on) is ignored");
    }

    void CheckWindows() {
        const auto fault = classgen::FindWindowFault(file_);
        if (!fault) return;
        const std::string failure =
            "generation fails with \"Line too long on line " + std::to_string(fault->Line) + "\"";
        if (fault->Offset == template_.size()) {
            // The window read from the NUL byte: its bytes are ignored, yet tested.
            Add(ESeverity::Error, fault->Offset,
                "no line end within the 4096 bytes read from this NUL byte on; " + failure)
                .Notes.push_back({ESeverity::Note, fault->Offset,
                                  "the text after a NUL byte is ignored, but one more block of 4096 "
                                  "bytes is still read from the NUL and must hold a line end",
                                  {}});
            return;
        }
        // A window that starts with an empty line fails for the line after it.
        const size_t lineStart = fault->Offset + (file_[fault->Offset] == '\n' ? 1 : 0);
        const size_t lineEnd = std::min(file_.find('\n', lineStart), file_.size());
        Add(ESeverity::Error, fault->Offset, "line too long; " + failure)
            .Notes.push_back({ESeverity::Note, lineStart,
                              "this line is " + std::to_string(lineEnd - lineStart) +
                                  " bytes long; the template is read in blocks of 4096 bytes, each of "
                                  "which must hold a line end before its last byte, so only lines of "
                                  "up to 4093 bytes are always safe",
                              {}});
    }

    void CheckTag(const classgen::TTagEvent& tag) {
        const size_t before = out_.size();
        const std::string name = ShowBytes(tag.Name);
        const bool known = IsKnownTag(tag.Name);

        if (tag.Name.empty()) {
            Add(ESeverity::Warning, tag.Start,
                "'<#' at the end of the template is a tag without a name; it is replaced by nothing");
        } else if (tag.Name == ">") {
            Add(ESeverity::Warning, tag.NameOffset,
                tag.Closed ? "tag without a name: this '>' is taken as its name, so the tag runs on to "
                             "the '>' at " + Where(tag.End - 1) + " and is replaced by nothing"
                           : "tag without a name: this '>' is taken as its name, so the tag runs on to "
                             "the end of the template, all of which is dropped from the output");
        } else if (!known) {
            std::string message = "unknown tag '" + name + "' will be replaced by nothing";
            const std::string nearest = NearestTagName(tag.Name);
            if (!nearest.empty()) {
                message += "; did you mean '" + nearest + "'?";
                if (Lower(tag.Name) == nearest) message += " (tag names are case-sensitive)";
            }
            TDiagnostic& d = Add(ESeverity::Warning, tag.NameOffset, std::move(message));
            if (!IsIdentStart(tag.Name[0]))
                d.Notes.push_back({ESeverity::Note, tag.NameOffset,
                                   "a tag name starts with a letter or '_'; any other byte is a name "
                                   "of its own",
                                   {}});
        }

        const size_t firstText = std::find_if_not(tag.Body.begin(), tag.Body.end(), IsBlank) -
                                 tag.Body.begin();
        const bool blankBody = firstText == tag.Body.size();
        if (!tag.Closed && !tag.Name.empty() && tag.Name != ">") {
            if (tag.Body.empty())
                Add(ESeverity::Note, tag.Start, "tag has no closing '>'; it ends with the template");
            else if (blankBody)
                Add(ESeverity::Warning, tag.Start,
                    "tag has no closing '>': it ends with the template, and the blanks after its "
                    "name are dropped");
            else
                Add(ESeverity::Warning, tag.Start,
                    "tag has no closing '>': it swallows the rest of the template, up to line " +
                        std::to_string(lines_.Line(template_.size() - 1)) +
                        ", which is dropped from the output");
        } else if (tag.Closed && known && !blankBody) {
            std::string_view text(tag.Body);
            text.remove_prefix(firstText);
            while (IsBlank(text.back())) text.remove_suffix(1);
            Add(ESeverity::Warning, tag.BodyOffset + firstText,
                "'" + ShowBytes(text) + "' after the tag name belongs to the tag and is dropped from "
                "the output");
        }
        if (out_.size() > before) NoteUnpairedQuotes(tag, out_.back());

        if (const auto fault = classgen::FindParamFault(tag.Body)) {
            const size_t at = tag.BodyOffset + fault->BodyOffset;
            Add(ESeverity::Error, at,
                "bad '%' escape in a tag parameter; generation fails with \"" + fault->Message + "\"")
                .Notes.push_back({ESeverity::Note, at,
                                  "in a tag's parameters, write '%%' for a '%' sign; any other '%' "
                                  "must be followed by two hexadecimal digits",
                                  {}});
        }
    }

    // A '>' inside the body did not close the tag: an odd count of double
    // quotes or apostrophes before it is the reason.
    void NoteUnpairedQuotes(const classgen::TTagEvent& tag, TDiagnostic& to) {
        const size_t gt = tag.Body.find('>');
        if (gt == std::string::npos) return;
        const std::string_view before = std::string_view(tag.Body).substr(0, gt);
        for (const auto& [quote, what] : {std::pair{'"', "double quote"}, std::pair{'\'', "apostrophe"}}) {
            if (std::count(before.begin(), before.end(), quote) % 2 == 0) continue;
            to.Notes.push_back({ESeverity::Note, tag.BodyOffset + before.rfind(quote),
                                std::string("this ") + what + " is unpaired, so the '>' at " +
                                    Where(tag.BodyOffset + gt) + " does not close the tag",
                                {}});
        }
    }

    // "<#" that does not start a tag: inside another tag, or right after a "<".
    void CheckStrayTagStarts(const std::vector<classgen::TTagEvent>& tags) {
        size_t t = 0;
        for (size_t p = template_.find('<'); p != std::string_view::npos; p = template_.find('<', p + 1)) {
            size_t hash = p + 1;
            while (hash < template_.size() && IsBlank(template_[hash])) ++hash;
            if (hash >= template_.size() || template_[hash] != '#') continue;
            while (t < tags.size() && tags[t].End <= p) ++t;
            if (t < tags.size() && tags[t].Start == p) continue;
            if (t < tags.size() && tags[t].Start < p) {
                Add(ESeverity::Warning, p,
                    "'<#' inside the tag at " + Where(tags[t].Start) +
                        " does not start a tag; it is dropped with that tag");
                continue;
            }
            size_t nameAt = hash + 1;
            while (nameAt < template_.size() && IsBlank(template_[nameAt])) ++nameAt;
            const std::string_view name = TokenAt(template_, nameAt);
            // Only the token right after a "<" escapes being a tag start.
            size_t prev = p;
            while (prev > 0 && IsBlank(template_[prev - 1])) --prev;
            const size_t less = prev > 0 ? prev - 1 : p;
            TDiagnostic& d = Add(ESeverity::Warning, p,
                                 "'<#" + ShowBytes(name) + "' is not a tag, because it follows the '<' at " +
                                     Where(less) + "; it is copied to the output as it stands");
            d.Notes.push_back({ESeverity::Note, p,
                               "a '<' that follows another '<', with or without blanks between, never "
                               "starts a tag",
                               {}});
            if (name == "templatechar")
                d.Notes.push_back({ESeverity::Note, p,
                                   "to write '<' and the template parameter, use '<#template>'", {}});
        }
    }

    void NoteDroppedBlanks(size_t less, size_t count) {
        const size_t next = less + 1 + count;
        const std::string_view blanks = template_.substr(less + 1, count);
        std::string message;
        if (next >= template_.size())
            message = "the blanks after this '<' are dropped: it ends the template";
        else if (blanks.find('\n') != std::string_view::npos)
            message = "the line end after this '<' is dropped: the output reads '<" +
                      ShowBytes(TokenAt(template_, next)) + "' on one line";
        else
            message = "the blanks after this '<' are dropped: the output reads '<" +
                      ShowBytes(TokenAt(template_, next)) + "'";
        Add(ESeverity::Note, less, std::move(message));
    }

    std::string_view file_;
    TLineIndex lines_;
    std::string_view template_;
    std::vector<TDiagnostic> out_;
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

TLineIndex::TLineIndex(std::string_view bytes) {
    for (size_t i = bytes.find('\n'); i != std::string_view::npos; i = bytes.find('\n', i + 1))
        lineFeeds_.push_back(i);
}

size_t TLineIndex::Line(size_t offset) const {
    return 1 + static_cast<size_t>(std::lower_bound(lineFeeds_.begin(), lineFeeds_.end(), offset) -
                                   lineFeeds_.begin());
}

size_t TLineIndex::Column(size_t offset) const {
    const auto it = std::lower_bound(lineFeeds_.begin(), lineFeeds_.end(), offset);
    return offset - (it == lineFeeds_.begin() ? 0 : *(it - 1) + 1) + 1;
}

std::vector<TDiagnostic> CheckTemplateBytes(std::string_view fileBytes) {
    return TChecker(fileBytes).Run();
}

std::string FormatDiagnostic(const std::string& fileName, const TLineIndex& lines,
                             const TDiagnostic& diagnostic) {
    std::string out = fileName + ":" + std::to_string(lines.Line(diagnostic.Offset)) + ":" +
                      std::to_string(lines.Column(diagnostic.Offset)) + ": " +
                      SeverityName(diagnostic.Severity) + ": " + diagnostic.Message + "\n";
    for (const TDiagnostic& note : diagnostic.Notes) out += FormatDiagnostic(fileName, lines, note);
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
