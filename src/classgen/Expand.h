// The expansion engine: template bytes from any source, run by run, into
// any sink, with an optional listener for tools that want to see how the
// expansion reads the template (a checker, say) without a second tokenizer.
//
// Nothing here grows with the template: the output leaves through a fixed
// buffer, a tag's body streams through the parameter check, and only a tag's
// name is kept (a name never spans a line end, so the reading window bounds
// it for a file).
#pragma once

#include <cstddef>
#include <string_view>

#include "ClassGen.h"
#include "TagParams.h"

namespace classgen {

// Template bytes handed to the expansion one run at a time. Each run follows
// the previous one directly and stays valid until the next call; an empty
// run means the template has ended (at its first NUL byte or at the end).
// A run holds a "<" only as its first byte: the source's one pass over the
// bytes (ScanText) finds them, so the expansion copies a run's plain text
// without looking at it again.
class TTemplateSource {
public:
    virtual ~TTemplateSource() = default;
    virtual std::string_view NextRun() = 0;
    // The template's line end (TemplateLineEnd), once the first run is out.
    virtual std::string_view LineEnd() const = 0;
};

// Bytes held in memory: the same rules, without a file's reading window.
class TMemorySource : public TTemplateSource {
public:
    explicit TMemorySource(std::string_view bytes);
    std::string_view NextRun() override;
    std::string_view LineEnd() const override { return lineEnd_; }

private:
    std::string_view rest_;
    std::string_view lineEnd_;
};

// The line end of a template that starts with `start` and ends at its first
// NUL byte, if any: the first line only is looked at.
std::string_view TemplateLineEndBeforeNul(std::string_view start);


// Sees the expansion as it reads. Every template byte the expansion takes
// goes to OnBytes exactly once, in order; the other calls come exactly when
// the expansion has taken the bytes before the offsets they name.
class TExpandListener {
public:
    virtual ~TExpandListener() = default;
    // The next bytes taken, starting at `offset`.
    virtual void OnBytes(size_t /*offset*/, std::string_view /*bytes*/) {}
    // A "<" token outside any tag, before it is taken.
    virtual void OnLess(size_t /*offset*/) {}
    // That "<" starts no tag. The blanks after it were dropped, up to `next`,
    // the byte copied after the "<" (or the template's end, when `ended`).
    virtual void OnNotTag(size_t /*next*/, bool /*ended*/) {}
    // A tag's name was read (possibly empty); its body follows.
    virtual void OnTagName(size_t /*nameOffset*/, std::string_view /*name*/) {}
    // The tag has ended at `end`: just past its closing ">" when `closed`, or
    // with the template. Comes before a faulty parameter fails the expansion.
    virtual void OnTagEnd(size_t /*end*/, bool /*closed*/, const TParamFault* /*fault*/) {}
};

// Expands everything `source` gives into `out` and returns the template's
// line end (TemplateLineEnd), which it told `tagValue` at every tag. Throws EParserError (from a
// file source), EWebBrokerException, EConvertError, or what `out` throws;
// after a failure, what reached `out` is no result and must be discarded.
std::string_view Expand(TTemplateSource& source, const TTagValueFn& tagValue, TOutputSink& out,
            TExpandListener* listener = nullptr);

}  // namespace classgen
