// A tag's body is its parameter text: split into parameters and decoded in
// the manner of URL encoding. The decoded values are not used, but a faulty
// "%" escape fails the whole expansion.
//
// The body can be as long as the template (a tag that never closes runs to
// its end), so it is checked as it streams past, in a fixed amount of state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace classgen {

struct TParamFault {
    enum class EKind { WebBroker, Convert } Kind;
    size_t BodyOffset;     // offset of the faulty "%" within the raw body
    std::string Message;   // the message of the error the expansion raises
};

// Checks one body fed in pieces, front to back. The body's leading and
// trailing bytes 1..32 are trimmed; parameters are separated by spaces, CRs
// and LFs, and double quotes group (see TagParams.cpp). Each parameter is
// decoded left to right: "+" is a space, "%%" a "%", "%XX" the byte XX; the
// first "%" that is not one of those is the body's fault.
class TTagParamChecker {
public:
    void Feed(std::string_view bytes) {
        for (const char c : bytes) Feed(c);
    }
    void Feed(char c);
    // The body has ended: its first fault, if any. Starts the next body.
    std::optional<TParamFault> Finish() {
        if (offset_ == 0) return std::nullopt;  // an empty body: most tags
        return FinishBody();
    }
    // Body offset of the latest "%" that began an escape: where a fault
    // found later points (for tools that show where it stands).
    size_t LastEscape() const { return state_.PercentAt; }

private:
    enum class ESplit : unsigned char { Leading, Separators, Quoted, Plain, PlainInQuote, DropNext };
    enum class EPercent : unsigned char { None, One, Two };

    // Everything the body's text so far decides; copied whole, so a run of
    // blanks that turns out to be trailing can be taken back.
    struct TState {
        ESplit Split = ESplit::Leading;
        EPercent Percent = EPercent::None;
        bool Faulted = false;
        TParamFault::EKind Kind = TParamFault::EKind::WebBroker;
        char First = 0;           // the byte after a pending "%"
        char Second = 0;          // the byte after that, for a fault's message
        size_t ParamStart = 0;    // body offset of the current parameter
        size_t PercentAt = 0;     // body offset of the pending or faulty "%"
        size_t FaultParamStart = 0;
    };

    std::optional<TParamFault> FinishBody();
    void Step(char c);
    void Decode(char c);
    void EndParam();
    void Fault(TParamFault::EKind kind);

    TState state_;
    TState beforeBlanks_;      // the state before the current run of blanks
    bool inBlanks_ = false;
    size_t offset_ = 0;        // body offset of the next byte
};

// The first fault of a whole body.
std::optional<TParamFault> FindParamFault(std::string_view body);

// Throws EWebBrokerException or EConvertError for a fault.
[[noreturn]] void ThrowParamFault(const TParamFault& fault);

}  // namespace classgen
