// A tag's body is its parameter text: split into parameters and decoded in
// the manner of URL encoding. The decoded values are not used, but a
// faulty "%" escape fails the whole expansion.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace classgen {

struct TTagParam {
    size_t Offset;          // where the parameter's text starts within the raw body
    std::string_view Text;  // the raw (undecoded) parameter, a view into the body
};

// Splits a raw tag body into its parameters (leading and trailing bytes 1..32
// trimmed first; parameters separated by spaces, CRs and LFs; double quotes
// group, see TagParams.cpp for the exact rules).
std::vector<TTagParam> SplitTagParams(std::string_view body);

struct TParamFault {
    enum class EKind { WebBroker, Convert } Kind;
    size_t BodyOffset;     // offset of the faulty "%" within the raw body
    std::string Message;   // the message of the error the expansion raises
};

// Decodes one parameter: "+" is a space, "%%" a "%", "%XX" the byte XX.
// Returns the fault of the first bad "%" instead, positions counted from 1.
std::optional<std::string> DecodeTagParam(std::string_view param, TParamFault* fault = nullptr);

// The first fault among all parameters of a body, left to right.
std::optional<TParamFault> FindParamFault(std::string_view body);

// Throws EWebBrokerException or EConvertError for the body's first fault.
void CheckTagParams(std::string_view body);

}  // namespace classgen
