// The template checker: follows the expansion through its listener and
// hands the diagnostics of its parts over once they are final.
#include "TemplateCheck.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "AfterLessCheck.h"
#include "CheckReport.h"
#include "ClassGen.h"
#include "Errors.h"
#include "Expand.h"
#include "TagCheck.h"

namespace classgen {

namespace {

constexpr size_t kCountLimit = 64 * 1024 * 1024;  // bytes read past the end to measure

// Follows the expansion: it counts lines, hands the bytes to the part that
// reads them (the open tag, or the token after a '<' that started none) and
// judges where the template ends (a NUL byte, a line too long).
class TChecker : public TExpandListener {
public:
    TChecker(TTemplateFileSource& source, const TDiagnosticFn& emit, EColumnUnit unit)
        : source_(source), emit_(emit), at_(unit) {}

    void Run() {
        TNullSink none;
        try {
            Expand(source_, [](std::string_view, std::string_view) { return std::optional<std::string>(); }, none, this);
            afterLess_.End();
        } catch (const EParserError& e) {
            WindowFailure(e);
            Flush();
            return;
        } catch (const EClassGenError&) {
            // A tag's parameters: its error was added when the tag ended.
        }
        if (source_.EndedAtNul()) NulWarning();
        Flush();
    }

    void OnBytes(size_t, std::string_view bytes) override {
        size_t i = 0;
        for (; i < bytes.size() && (tag_.Open() || afterLess_.Looking()); ++i) {
            const char c = bytes[i];
            if (tag_.Open()) {
                tag_.Take(c, at_.Here());
            } else {
                afterLess_.Take(c, at_.Here());
                if (!afterLess_.Looking()) Flush();
            }
            at_.Take(c);
        }
        if (i < bytes.size()) at_.Take(bytes.substr(i));
    }

    void OnLess(size_t) override {
        afterLess_.Less();
        less_ = at_.Here();
        Flush();
    }

    void OnNotTag(size_t next, bool ended) override {
        afterLess_.NotTag(less_, next, ended, at_.Line());
        Flush();
    }

    void OnTagName(size_t nameOffset, std::string_view name) override {
        tag_.Begin(less_, at_.OnThisLine(nameOffset), name);
    }

    void OnTagEnd(size_t, bool closed, const TParamFault* fault) override {
        tag_.End(closed, fault, at_.LastLine());
        Flush();
    }

private:
    // Hands over what is final: everything, once no tag and no token read
    // after the fact is open (they may still add diagnostics before it).
    void Flush() {
        if (tag_.Open() || afterLess_.Looking()) return;
        pending_.HandOver(emit_);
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
        pending_.Add(kNulRank, MakeDiagnostic(ECheckCode::NulByte, ESeverity::Warning, at_.Here(),
                                              "NUL byte: the template ends here; the rest of the file (" +
                                                  Bytes(CountOn(at_.Offset(), false)) + " from here on) is ignored"));
    }

    // The expansion failed at the window that starts here: it read nothing
    // beyond, and neither does the check (a tag still open says no more).
    void WindowFailure(const EParserError& error) {
        tag_.Abandon();
        afterLess_.Abandon();
        const std::string failure = "generation fails with \"" + std::string(error.what()) + "\"";
        const TTextPos here = at_.Here();
        if (source_.WindowFault()->AtNul) {
            NulWarning();
            TDiagnostic d = MakeDiagnostic(ECheckCode::NoLineEndAfterNul, ESeverity::Error, here,
                                           "no line end within the 4096 bytes read from this NUL byte on; " + failure);
            d.Notes.push_back(MakeDiagnostic(ESeverity::Note, here,
                                             "the text after a NUL byte is ignored, but one more block of 4096 "
                                             "bytes is still read from the NUL and must hold a line end"));
            pending_.Add(kWindowRank, std::move(d));
            return;
        }
        TTextPos line = here;
        size_t length = CountOn(here.Offset, true);
        if (length == 0) {  // a window that starts with an empty line fails for the line after it
            line = {here.Offset + 1, here.Line + 1, 1};
            length = CountOn(line.Offset, true);
        }
        TDiagnostic d = MakeDiagnostic(ECheckCode::LineTooLong, ESeverity::Error, here, "line too long; " + failure);
        d.Notes.push_back(MakeDiagnostic(ESeverity::Note, line,
                                         "this line is " + Bytes(length) +
                                             " long; the template is read in blocks of 4096 bytes, each of which "
                                             "must hold a line end before its last byte, so only lines of up to "
                                             "4093 bytes are always safe"));
        pending_.Add(kWindowRank, std::move(d));
    }

    TTemplateFileSource& source_;
    const TDiagnosticFn& emit_;
    TPendingDiagnostics pending_;
    TLineCounter at_;
    TTextPos less_;  // the latest '<' token
    TTagCheck tag_{pending_};
    TAfterLessCheck afterLess_{pending_};
};

}  // namespace

void CheckTemplate(TTemplateFileSource& source, const TDiagnosticFn& emit, EColumnUnit unit) {
    TChecker(source, emit, unit).Run();
}

std::vector<TDiagnostic> CheckTemplateBytes(std::string_view fileBytes) {
    TTemplateFileSource source(std::make_unique<TMemoryReader>(fileBytes));
    std::vector<TDiagnostic> out;
    CheckTemplate(source, [&](const TDiagnostic& d) { out.push_back(d); });
    return out;
}

}  // namespace classgen
