// A tag's parameters: split and decoded as the expansion does, whole or
// streamed byte by byte.
#include "TagParams.h"

#include "Errors.h"
#include "TemplateBytes.h"

namespace classgen {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

// The split, one byte at a time:
// - between parameters, spaces, CRs and LFs are skipped (a TAB starts one);
// - a parameter that begins with a double quote runs to the next one, both
//   quotes excluded;
// - any other runs to the next separator; a double quote inside it runs on
//   through the next double quote, both belonging to it, and the byte after
//   that closing quote is dropped;
// - the end of the (trimmed) body ends the parameter in every case.
void TTagParamChecker::Feed(char c) {
    // Trailing blanks are trimmed, but a blank is trailing only if nothing
    // else follows: go on as if it were not, and keep the state to return to.
    if (IsTemplateBlank(c)) {
        if (!inBlanks_) beforeBlanks_ = state_;
        inBlanks_ = true;
    } else {
        inBlanks_ = false;
    }
    if (!state_.Faulted) Step(c);
    ++offset_;
}

void TTagParamChecker::Step(char c) {
    TState& s = state_;
    switch (s.Split) {
        case ESplit::Leading:
            if (IsTemplateBlank(c)) return;
            [[fallthrough]];
        case ESplit::Separators:
            if (IsSeparator(c)) {
                s.Split = ESplit::Separators;
            } else if (c == '"') {
                s.Split = ESplit::Quoted;
                s.ParamStart = offset_ + 1;
            } else {
                s.Split = ESplit::Plain;
                s.ParamStart = offset_;
                Decode(c);
            }
            return;
        case ESplit::Quoted:
            if (c == '"') {
                EndParam();
                s.Split = ESplit::Separators;
            } else {
                Decode(c);
            }
            return;
        case ESplit::Plain:
            if (IsSeparator(c)) {
                EndParam();
                s.Split = ESplit::Separators;
                return;
            }
            if (c == '"') s.Split = ESplit::PlainInQuote;
            Decode(c);
            return;
        case ESplit::PlainInQuote:
            Decode(c);
            if (c == '"' && !s.Faulted) {
                EndParam();
                s.Split = ESplit::DropNext;
            }
            return;
        case ESplit::DropNext:
            s.Split = ESplit::Separators;
            return;
    }
}

void TTagParamChecker::Decode(char c) {
    TState& s = state_;
    switch (s.Percent) {
        case EPercent::None:
            if (c == '%') {
                s.Percent = EPercent::One;
                s.PercentAt = offset_;
            }
            return;
        case EPercent::One:
            if (c == '%') {
                s.Percent = EPercent::None;  // "%%"
            } else {
                s.First = c;
                s.Percent = EPercent::Two;
            }
            return;
        case EPercent::Two:
            s.Second = c;
            s.Percent = EPercent::None;
            if (!IsHex(s.First) || !IsHex(c)) Fault(TParamFault::EKind::Convert);
            return;
    }
}

// A "%" with fewer than two bytes after it in its parameter.
void TTagParamChecker::EndParam() {
    if (state_.Percent != EPercent::None) Fault(TParamFault::EKind::WebBroker);
    state_.Percent = EPercent::None;
}

void TTagParamChecker::Fault(TParamFault::EKind kind) {
    state_.Faulted = true;
    state_.Kind = kind;
    state_.FaultParamStart = state_.ParamStart;
}

std::optional<TParamFault> TTagParamChecker::FinishBody() {
    if (inBlanks_) state_ = beforeBlanks_;
    switch (state_.Split) {
        case ESplit::Quoted:
        case ESplit::Plain:
        case ESplit::PlainInQuote:
            if (!state_.Faulted) EndParam();
            break;
        default:
            break;
    }
    std::optional<TParamFault> fault;
    if (state_.Faulted) {
        const TState& s = state_;
        const std::string position = std::to_string(s.PercentAt - s.FaultParamStart + 1);
        if (s.Kind == TParamFault::EKind::WebBroker)
            fault = TParamFault{s.Kind, s.PercentAt,
                                "Error decoding URL style (%XX) encoded string at position " + position};
        else
            fault = TParamFault{s.Kind, s.PercentAt,
                                std::string("Invalid URL encoded character (%") + s.First + s.Second +
                                    ") at position " + position};
    }
    *this = TTagParamChecker();
    return fault;
}

std::optional<TParamFault> FindParamFault(std::string_view body) {
    TTagParamChecker checker;
    checker.Feed(body);
    return checker.Finish();
}

void ThrowParamFault(const TParamFault& fault) {
    if (fault.Kind == TParamFault::EKind::WebBroker) throw EWebBrokerException(fault.Message);
    throw EConvertError(fault.Message);
}

}  // namespace classgen
