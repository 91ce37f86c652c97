#include "TagParams.h"

#include "Errors.h"
#include "TemplateBytes.h"

namespace classgen {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::vector<TTagParam> SplitTagParams(std::string_view body) {
    size_t begin = 0, end = body.size();
    while (begin < end && IsTemplateBlank(body[begin])) ++begin;
    while (end > begin && IsTemplateBlank(body[end - 1])) --end;

    std::vector<TTagParam> params;
    size_t i = begin;
    for (;;) {
        // Only spaces, CRs and LFs separate parameters; a TAB belongs to one.
        while (i < end && IsSeparator(body[i])) ++i;
        if (i >= end) break;
        if (body[i] == '"') {
            // Quoted: up to the next quote (dropped) or the end.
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
            // A quote inside a parameter runs on through the next quote, which
            // belongs to it; the byte after that quote is swallowed.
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
    out.reserve(p.size());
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

void CheckTagParams(std::string_view body) {
    if (auto fault = FindParamFault(body)) {
        if (fault->Kind == TParamFault::EKind::WebBroker) throw EWebBrokerException(fault->Message);
        throw EConvertError(fault->Message);
    }
}

}  // namespace classgen
