// The expansion engine and the expansions built on it.
#include "Expand.h"

#include <string>
#include <utility>

#include "TemplateBytes.h"
#include "TemplateFile.h"
#include "TextScan.h"

namespace classgen {

namespace {

// The expansion proper. It reads strictly front to back and asks for the
// next run only when it needs a byte beyond the current one, so a file
// source meets its window tests, and the tags their parameter checks, in
// the order they stand in the file. The source ends each run before a "<",
// so the plain text between tags is copied a run at a time, unsearched.
//
// Kept as one class: the run bookkeeping (run_, p_, reported_) and the tag
// scanning move the same cursor byte by byte, and a fetch of the next run
// must save the name being read (Refill) and report the bytes taken to the
// listener; split apart, each half would reach into the other's state.
class TEngine {
public:
    TEngine(TTemplateSource& src, const TTagValueFn& tagValue, TOutputSink& out,
            TExpandListener* listener)
        : src_(src), tagValue_(tagValue), out_(out), listener_(listener) {}

    std::string_view Run() {
        while (More()) {
            if (*p_ == kTagStart) {  // only ever a run's first byte
                Less();
                continue;
            }
            out_.Write(p_, static_cast<size_t>(end_ - p_));
            p_ = end_;
        }
        Report();
        out_.Flush();
        return lineEnd_;
    }

private:
    // True when a byte is at p_, fetching the next run if need be.
    bool More() { return p_ != end_ || Refill(); }

    bool Refill() {
        if (ended_) return false;
        Report();
        if (!name_.empty() && name_.data() != nameCopy_.data()) {
            nameCopy_.assign(name_.begin(), name_.end());
            name_ = nameCopy_;
        }
        runOffset_ += static_cast<size_t>(end_ - run_);
        const std::string_view run = src_.NextRun();
        if (run.empty()) {
            ended_ = true;
            run_ = p_ = end_ = reported_ = nullptr;
            return false;
        }
        run_ = p_ = reported_ = run.data();
        end_ = run_ + run.size();
        if (runOffset_ == 0) lineEnd_ = src_.LineEnd();
        return true;
    }

    size_t Offset() const { return runOffset_ + static_cast<size_t>(p_ - run_); }

    // Hands the bytes taken since the last report to the listener.
    void Report() {
        if (listener_ && p_ != reported_) {
            listener_->OnBytes(runOffset_ + static_cast<size_t>(reported_ - run_),
                               std::string_view(reported_, static_cast<size_t>(p_ - reported_)));
            reported_ = p_;
        }
    }

    void SkipBlanks() {
        for (;;) {
            while (p_ != end_ && IsTemplateBlank(*p_)) ++p_;
            if (p_ != end_ || !Refill()) return;
        }
    }

    // At a "<" token: a tag when "#" follows (blanks between are skipped);
    // otherwise "<" and the next token's first byte go out (the rest of an
    // identifier is plain text), and that token never starts a tag.
    void Less() {
        if (listener_) {
            Report();
            listener_->OnLess(Offset());
        }
        ++p_;
        SkipBlanks();
        if (!More()) {
            out_.Put('<');
            if (listener_) listener_->OnNotTag(Offset(), true);
            return;
        }
        if (*p_ == '#') {
            ++p_;
            Tag();
            return;
        }
        out_.Put('<');
        out_.Put(*p_);
        if (listener_) {
            Report();
            listener_->OnNotTag(Offset(), false);
        }
        ++p_;
    }

    void Tag() {
        SkipBlanks();
        ReadName();
        // The closing ">" is the first one preceded, within the body, by an
        // even number of double quotes and, separately, of apostrophes.
        bool closed = false, oddQuotes = false, oddApostrophes = false;
        if (p_ != end_ && *p_ == '>') {  // no body: most tags
            closed = true;
            ++p_;
        }
        while (!closed && More()) {
            const char* q = p_;
            for (; q != end_; ++q) {
                const char c = *q;
                if (c == '>' && !oddQuotes && !oddApostrophes) {
                    closed = true;
                    break;
                }
                oddQuotes ^= c == '"';
                oddApostrophes ^= c == '\'';
            }
            params_.Feed(std::string_view(p_, static_cast<size_t>(q - p_)));
            p_ = q;
            if (closed) {
                ++p_;
                break;
            }
        }
        const std::optional<TParamFault> fault = params_.Finish();
        if (listener_) {
            Report();
            listener_->OnTagEnd(Offset(), closed, fault ? &*fault : nullptr);
        }
        if (fault) ThrowParamFault(*fault);
        if (const auto value = tagValue_(name_, lineEnd_)) out_.Write(*value);
        name_ = {};
    }

    // An identifier, one byte, or nothing at the end of the template. The
    // name stays where it is in the run, unless it spans runs or the run
    // goes before the tag ends (see Refill).
    void ReadName() {
        const bool any = More();
        const size_t nameOffset = Offset();
        name_ = {};
        if (any) {
            const char* start = p_++;
            if (IsIdentStart(*start)) {
                while (p_ != end_ && IsIdentCont(*p_)) ++p_;
                if (p_ == end_) {
                    nameCopy_.assign(start, p_);
                    while (Refill()) {
                        const char* q = p_;
                        while (q != end_ && IsIdentCont(*q)) ++q;
                        nameCopy_.append(p_, q);
                        p_ = q;
                        if (q != end_) break;
                    }
                    name_ = nameCopy_;
                } else {
                    name_ = std::string_view(start, static_cast<size_t>(p_ - start));
                }
            } else {
                name_ = std::string_view(start, 1);
            }
        }
        if (listener_) {
            Report();
            listener_->OnTagName(nameOffset, name_);
        }
    }

    TTemplateSource& src_;
    const TTagValueFn& tagValue_;
    TBufferedSink out_;
    TExpandListener* listener_;
    TTagParamChecker params_;
    std::string_view name_;           // the current tag's name
    std::string nameCopy_;            // its bytes, once the run they were in is gone
    const char* run_ = nullptr;       // the current run
    const char* end_ = nullptr;
    const char* p_ = nullptr;         // the next byte
    const char* reported_ = nullptr;  // bytes before this were reported
    size_t runOffset_ = 0;            // template offset of run_
    std::string_view lineEnd_ = kCrLf;  // the template's, from its first run
    bool ended_ = false;
};

}  // namespace

std::string_view TemplateLineEndBeforeNul(std::string_view start) {
    const size_t lf = start.find(kLineFeed);
    const std::string_view firstLine = lf == std::string_view::npos ? start : start.substr(0, lf + 1);
    return TemplateLineEnd(firstLine.substr(0, firstLine.find(kTemplateEnd)));
}

TMemorySource::TMemorySource(std::string_view bytes)
    : rest_(bytes), lineEnd_(TemplateLineEndBeforeNul(bytes)) {}

std::string_view TMemorySource::NextRun() {
    size_t lineFeeds = 0;  // not needed without a window
    const std::string_view run = NextTextRun(rest_, lineFeeds);
    rest_.remove_prefix(run.size());
    return run;
}

std::string_view Expand(TTemplateSource& source, const TTagValueFn& tagValue, TOutputSink& out,
                        TExpandListener* listener) {
    return TEngine(source, tagValue, out, listener).Run();
}

std::string ExpandText(std::string_view bytes, const TTagValueFn& tagValue) {
    TMemorySource src(bytes);
    TStringSink out;
    Expand(src, tagValue, out);
    return std::move(out.Text);
}

std::string_view ExpandTemplate(const std::string& fileName, const TTagValueFn& tagValue,
                                TOutputSink& out, TPlatform& platform) {
    try {
        TTemplateFileSource src(fileName, ETemplateKind::kRegularFile, platform);
        return Expand(src, tagValue, out);
    } catch (ETemplateError& e) {
        e.AboutFile(fileName);  // the reading and the tags do not know it
        throw;
    }
}

std::string ExpandTemplate(const std::string& fileName, const TTagValueFn& tagValue,
                           TPlatform& platform) {
    TStringSink out;
    ExpandTemplate(fileName, tagValue, out, platform);
    return std::move(out.Text);
}

}  // namespace classgen
