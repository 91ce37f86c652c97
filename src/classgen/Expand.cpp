#include "Expand.h"

#include <algorithm>
#include <utility>

#include "TagParams.h"
#include "TemplateBytes.h"
#include "TemplateFile.h"

namespace classgen {

namespace {

// Template bytes held in memory; they end at the first NUL.
class TMemorySource {
public:
    explicit TMemorySource(std::string_view bytes)
        : bytes_(bytes), end_(std::min(bytes.find('\0'), bytes.size())) {}
    int Peek() const { return pos_ < end_ ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
    void Next() { ++pos_; }
    size_t Offset() const { return pos_; }

private:
    std::string_view bytes_;
    size_t end_;
    size_t pos_ = 0;
};

// The expansion proper, over any byte source with Peek/Next/Offset. It reads
// strictly front to back, so a file source meets its window tests and the
// tags' parameter checks in the order they stand in the file.
template <class TSource>
class TExpander {
public:
    TExpander(TSource& src, const TTagValueFn& tagValue, TExpandListener* listener)
        : src_(src), tagValue_(tagValue), listener_(listener) {}

    std::string Run() {
        CopyBlanks();
        for (int c; (c = src_.Peek()) >= 0;) {
            if (c != '<') {
                ReadToken(out_);
                CopyBlanks();
                continue;
            }
            const size_t lessOffset = src_.Offset();
            src_.Next();
            const size_t dropped = SkipBlanks();
            if (src_.Peek() == '#') {
                src_.Next();
                ReadTag(lessOffset);
            } else {
                // Not a tag: "<" and the next token go out as they are, but the
                // blanks between them are lost; that token never starts a tag.
                if (dropped != 0 && listener_) listener_->OnDroppedBlanks(lessOffset, dropped);
                out_ += '<';
                ReadToken(out_);
            }
            CopyBlanks();
        }
        return std::move(out_);
    }

private:
    void CopyBlanks() {
        for (int c; IsTemplateBlank(c = src_.Peek()); src_.Next()) out_ += static_cast<char>(c);
    }

    size_t SkipBlanks() {
        size_t n = 0;
        for (; IsTemplateBlank(src_.Peek()); src_.Next()) ++n;
        return n;
    }

    // An identifier, or one byte; nothing at the end of the template.
    void ReadToken(std::string& to) {
        int c = src_.Peek();
        if (c < 0) return;
        to += static_cast<char>(c);
        src_.Next();
        if (!IsIdentStart(c)) return;
        for (; IsIdentCont(c = src_.Peek()); src_.Next()) to += static_cast<char>(c);
    }

    void ReadTag(size_t start) {
        SkipBlanks();
        TTagEvent tag{start, src_.Offset(), {}, 0, {}, false, 0};
        ReadToken(tag.Name);
        src_.Peek();  // a token may end a window: settle the offset in the next one
        tag.BodyOffset = src_.Offset();
        // The closing ">" is the first one preceded, within the body, by an even
        // number of double quotes and, separately, of apostrophes.
        unsigned quotes = 0, apostrophes = 0;
        for (int c; (c = src_.Peek()) >= 0;) {
            src_.Next();
            if (c == '>' && quotes % 2 == 0 && apostrophes % 2 == 0) {
                tag.Closed = true;
                break;
            }
            if (c == '"') ++quotes;
            if (c == '\'') ++apostrophes;
            tag.Body += static_cast<char>(c);
        }
        if (!tag.Closed) src_.Peek();
        tag.End = src_.Offset();
        if (listener_) listener_->OnTag(tag);
        if (!listener_ || listener_->DecodesParams()) CheckTagParams(tag.Body);
        if (auto value = tagValue_(tag.Name)) out_ += *value;
    }

    TSource& src_;
    const TTagValueFn& tagValue_;
    TExpandListener* listener_;
    std::string out_;
};

}  // namespace

std::string ExpandText(std::string_view bytes, const TTagValueFn& tagValue,
                       TExpandListener* listener) {
    TMemorySource src(bytes);
    return TExpander<TMemorySource>(src, tagValue, listener).Run();
}

std::string ExpandText(std::string_view bytes, const TTagValueFn& tagValue) {
    return ExpandText(bytes, tagValue, nullptr);
}

void ExpandTemplate(const std::string& fileName, const TTagValueFn& tagValue, TOutputSink& out) {
    TTemplateFileSource src(fileName);
    out.Write(TExpander<TTemplateFileSource>(src, tagValue, nullptr).Run());
}

std::string ExpandTemplate(const std::string& fileName, const TTagValueFn& tagValue) {
    TStringSink out;
    ExpandTemplate(fileName, tagValue, out);
    return std::move(out.Text);
}

}  // namespace classgen
