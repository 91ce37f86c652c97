#include "Reference.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Errors.h"
#include "Platform.h"

namespace reference {

using classgen::TParamFault;

namespace {

// The byte classes, spelled out here instead of taken from the engine, so
// that a fault in the engine's own shows up as a disagreement. `c` is a
// byte as a char (negative above 127) or as 0..255, or -1 at the end.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
constexpr std::string_view kDigits = "0123456789";

bool IsTemplateBlank(int c) { return c > 0 && c <= ' '; }
bool IsIdentStart(int c) { return c > 0 && kLetters.find(static_cast<char>(c)) != std::string_view::npos; }
bool IsIdentCont(int c) {
    return IsIdentStart(c) || (c > 0 && kDigits.find(static_cast<char>(c)) != std::string_view::npos);
}

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int CountLineFeeds(const char* p, size_t n) { return static_cast<int>(std::count(p, p + n, '\n')); }

}  // namespace

std::vector<TTagParam> SplitTagParams(std::string_view body) {
    size_t begin = 0, end = body.size();
    while (begin < end && IsTemplateBlank(body[begin])) ++begin;
    while (end > begin && IsTemplateBlank(body[end - 1])) --end;

    std::vector<TTagParam> params;
    size_t i = begin;
    for (;;) {
        while (i < end && IsSeparator(body[i])) ++i;
        if (i >= end) break;
        if (body[i] == '"') {
            const size_t start = i + 1;
            size_t close = body.find('"', start);
            if (close == std::string_view::npos || close >= end) close = end;
            params.push_back({start, body.substr(start, close - start)});
            i = close + 1;
            continue;
        }
        const size_t start = i;
        while (i < end && !IsSeparator(body[i]) && body[i] != '"') ++i;
        if (i < end && body[i] == '"') {
            size_t close = body.find('"', i + 1);
            if (close == std::string_view::npos || close >= end) {
                params.push_back({start, body.substr(start, end - start)});
                break;
            }
            params.push_back({start, body.substr(start, close + 1 - start)});
            i = close + 2;
            continue;
        }
        params.push_back({start, body.substr(start, i - start)});
    }
    return params;
}

std::optional<std::string> DecodeTagParam(std::string_view p, TParamFault* fault) {
    std::string out;
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else if (i + 1 < p.size() && p[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (i + 2 >= p.size()) {
            if (fault)
                *fault = {TParamFault::EKind::WebBroker, i,
                          "Error decoding URL style (%XX) encoded string at position " +
                              std::to_string(i + 1)};
            return std::nullopt;
        } else {
            const int hi = HexValue(p[i + 1]), lo = HexValue(p[i + 2]);
            if (hi < 0 || lo < 0) {
                if (fault)
                    *fault = {TParamFault::EKind::Convert, i,
                              "Invalid URL encoded character (" + std::string(p.substr(i, 3)) +
                                  ") at position " + std::to_string(i + 1)};
                return std::nullopt;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        }
    }
    return out;
}

std::optional<TParamFault> FindParamFault(std::string_view body) {
    for (const TTagParam& param : SplitTagParams(body)) {
        TParamFault fault{};
        if (!DecodeTagParam(param.Text, &fault)) {
            fault.BodyOffset += param.Offset;
            return fault;
        }
    }
    return std::nullopt;
}

std::optional<size_t> WindowCut(std::string_view window) {
    const std::string_view searched = window.substr(1, kWindowSize - 2);
    const size_t lf = searched.rfind('\n');
    if (lf == std::string_view::npos) return std::nullopt;
    return lf + 2;
}

std::optional<TWindowFault> FindWindowFault(std::string_view bytes) {
    const size_t nul = bytes.find('\0');
    const size_t end = std::min(nul, bytes.size());
    size_t start = 0;
    int line = 1;
    while (start < end && bytes.size() - start >= kWindowSize) {
        const auto cut = WindowCut(bytes.substr(start, kWindowSize));
        if (!cut) return TWindowFault{start, line};
        line += CountLineFeeds(bytes.data() + start, *cut);
        start += *cut;
    }
    if (nul != std::string_view::npos && bytes.size() - nul >= kWindowSize &&
        !WindowCut(bytes.substr(nul, kWindowSize)))
        return TWindowFault{nul, 1 + CountLineFeeds(bytes.data(), nul)};
    return std::nullopt;
}

std::string_view FirstLineEnd(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i)
        if (bytes[i] == '\n') return i > 0 && bytes[i - 1] == '\r' ? "\r\n" : "\n";
    return "\r\n";
}

namespace {

void ThrowFault(const TParamFault& fault) {
    if (fault.Kind == TParamFault::EKind::WebBroker) throw classgen::EWebBrokerException(fault.Message);
    throw classgen::EConvertError(fault.Message);
}

class TMemorySource {
public:
    explicit TMemorySource(std::string_view bytes)
        : bytes_(bytes), end_(std::min(bytes.find('\0'), bytes.size())) {}
    int Peek() const { return pos_ < end_ ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
    void Next() { ++pos_; }
    size_t Offset() const { return pos_; }
    std::string_view LineEnd() const { return FirstLineEnd(bytes_); }

private:
    std::string_view bytes_;
    size_t end_;
    size_t pos_ = 0;
};

// The file read through its window: each window is filled with exactly the
// reads it needs, then tested.
class TFileSource {
public:
    explicit TFileSource(const std::string& fileName)
        : reader_(classgen::Platform().OpenTemplate(fileName)) {
        if (!reader_) throw classgen::EFOpenError("Cannot open file " + fileName);
    }

    int Peek() {
        if (pos_ == cut_ && !Advance()) return -1;
        const auto c = static_cast<unsigned char>(buf_[pos_]);
        if (c == 0) {
            ended_ = true;
            FillWindowAt(pos_);
            len_ = 0;
            return -1;
        }
        return c;
    }
    void Next() { ++pos_; }
    size_t Offset() const { return base_ + pos_; }
    // Once the first window is filled (by the first Peek): the line end of
    // the bytes it holds.
    std::string_view LineEnd() const { return FirstLineEnd(std::string_view(buf_, len_)); }

private:
    bool Advance() {
        if (ended_) return false;
        cut_ = FillWindowAt(cut_);
        if (len_ == 0) ended_ = true;
        return !ended_;
    }

    size_t FillWindowAt(size_t start) {
        line_ += CountLineFeeds(buf_, start);
        std::memmove(buf_, buf_ + start, len_ - start);
        len_ -= start;
        base_ += start;
        pos_ = cut_ = 0;
        while (len_ < kWindowSize && !eof_) {
            const size_t n = reader_->Read(buf_ + len_, kWindowSize - len_);
            if (n == 0) eof_ = true;
            len_ += n;
        }
        if (len_ < kWindowSize) return len_;
        const auto cut = WindowCut(std::string_view(buf_, len_));
        if (!cut) throw classgen::EParserError(line_);
        return *cut;
    }

    std::unique_ptr<classgen::TTemplateReader> reader_;
    bool eof_ = false;
    bool ended_ = false;
    char buf_[kWindowSize];
    size_t len_ = 0, pos_ = 0, cut_ = 0, base_ = 0;
    int line_ = 1;
};

template <class TSource>
class TExpander {
public:
    TExpander(TSource& src, const classgen::TTagValueFn& tagValue, TTagObserver* observer)
        : src_(src), tagValue_(tagValue), observer_(observer) {}

    std::string_view LineEnd() const { return lineEnd_; }

    std::string Run() {
        src_.Peek();
        lineEnd_ = src_.LineEnd();
        CopyBlanks();
        for (int c; (c = src_.Peek()) >= 0;) {
            if (c != '<') {
                ReadToken(out_);
                CopyBlanks();
                continue;
            }
            src_.Next();
            SkipBlanks();
            if (src_.Peek() == '#') {
                src_.Next();
                ReadTag();
            } else {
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

    void SkipBlanks() {
        while (IsTemplateBlank(src_.Peek())) src_.Next();
    }

    void ReadToken(std::string& to) {
        int c = src_.Peek();
        if (c < 0) return;
        to += static_cast<char>(c);
        src_.Next();
        if (!IsIdentStart(c)) return;
        for (; IsIdentCont(c = src_.Peek()); src_.Next()) to += static_cast<char>(c);
    }

    void ReadTag() {
        SkipBlanks();
        TTagEvent tag;
        ReadToken(tag.Name);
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
        if (observer_) observer_->OnTag(tag);
        if (!observer_ || observer_->decode)
            if (const auto fault = FindParamFault(tag.Body)) ThrowFault(*fault);
        if (auto value = tagValue_(tag.Name, lineEnd_)) out_ += *value;
    }

    TSource& src_;
    const classgen::TTagValueFn& tagValue_;
    TTagObserver* observer_;
    std::string out_;
    std::string_view lineEnd_;
};

}  // namespace

std::string ExpandText(std::string_view bytes, const classgen::TTagValueFn& tagValue,
                       TTagObserver* observer, std::string_view* lineEnd) {
    TMemorySource src(bytes);
    TExpander<TMemorySource> expander(src, tagValue, observer);
    std::string text = expander.Run();
    if (lineEnd) *lineEnd = expander.LineEnd();
    return text;
}

std::string ExpandFile(const std::string& fileName, const classgen::TTagValueFn& tagValue,
                       std::string_view* lineEnd) {
    TFileSource src(fileName);
    TExpander<TFileSource> expander(src, tagValue, nullptr);
    std::string text = expander.Run();
    if (lineEnd) *lineEnd = expander.LineEnd();
    return text;
}

}  // namespace reference
