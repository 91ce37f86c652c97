// What each fuzz target asserts about one input, shared with the replay of
// the committed corpus (an ordinary test, no clang needed). Each returns
// an empty string when the input passes, else what went wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnostic.h"
#include "DiagnosticFormat.h"
#include "ExpandOracle.h"
#include "Reference.h"
#include "TagParams.h"
#include "TemplateCheck.h"

namespace fuzzchecks {

// A seed for the read sizes, taken from the input itself.
inline uint64_t Seed(std::string_view bytes) {
    uint64_t h = 1469598103934665603ULL;
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

// The engine, from memory, from the file at `path` (holding `bytes`) and
// through uneven reads, against the reference.
inline std::string Expand(const std::string& bytes, const std::string& path) {
    return oracle::Disagreement(bytes, path, Seed(bytes));
}

inline std::string DescribeFault(const std::optional<classgen::TParamFault>& f) {
    if (!f) return "none";
    return (f->Kind == classgen::TParamFault::EKind::WebBroker ? "WebBroker@" : "Convert@") +
           std::to_string(f->BodyOffset) + ":" + f->Message;
}

// The streaming parameter check, fed whole and in pieces, against the
// reference's split and decoding of the whole body.
inline std::string Params(std::string_view body) {
    const std::string expected = DescribeFault(reference::FindParamFault(body));
    const std::string whole = DescribeFault(classgen::FindParamFault(body));
    if (whole != expected) return "whole body: " + whole + ", reference: " + expected;
    uint64_t seed = Seed(body);
    classgen::TTagParamChecker checker;
    for (size_t i = 0; i < body.size();) {
        seed = oracle::NextSeed(seed);
        const size_t n = 1 + (seed >> 60);
        checker.Feed(body.substr(i, n));
        i += n;
    }
    const std::string pieces = DescribeFault(checker.Finish());
    if (pieces != expected) return "in pieces: " + pieces + ", reference: " + expected;
    return "";
}

// morvane-cli check against the expansion: it calls exactly one thing an
// error, and only when the expansion fails, quoting the expansion's
// message; every diagnostic is one line, in the order of the file.
inline std::string Check(const std::string& bytes, const std::string& path) {
    const std::string outcome = oracle::WithoutNames(oracle::ReferenceFile(path));
    const std::vector<classgen::TDiagnostic> diagnostics = classgen::CheckTemplateBytes(bytes);
    std::vector<std::string> errors;
    size_t previous = 0;
    for (const auto& d : diagnostics) {
        if (d.Offset < previous) return "diagnostics out of order at offset " + std::to_string(d.Offset);
        previous = d.Offset;
        const std::string text = cli::FormatDiagnostic("t", d);
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (static_cast<unsigned char>(text[i]) < 32 && !(text[i] == '\n' && text.compare(i + 1, 2, "t:") == 0))
                return "control byte in a diagnostic: " + text;
        if (d.Severity == classgen::ESeverity::Error) errors.push_back(d.Message);
    }
    if (outcome.rfind("text:", 0) == 0) {
        if (!errors.empty()) return "check reports an error, but the expansion succeeds: " + errors[0];
        return "";
    }
    if (errors.size() != 1)
        return "expansion fails with " + outcome + ", check reports " + std::to_string(errors.size()) + " errors";
    const std::string message = outcome.substr(outcome.find(':') + 1);
    const std::string quoted = "generation fails with \"" + classgen::ShowBytes(message, std::string::npos) + "\"";
    if (errors[0].find(quoted) == std::string::npos)
        return "expansion fails with " + outcome + ", check says " + errors[0];
    return "";
}

}  // namespace fuzzchecks
