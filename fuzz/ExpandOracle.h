// Holds the fast engine to the plain reference expander. The same bytes go
// through both, from memory and from a file (the engine also through reads
// of uneven sizes); each must give the same text and the same names asked
// for, or the same error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClassGen.h"
#include "Expand.h"
#include "Reference.h"
#include "TagParams.h"
#include "TemplateFile.h"

namespace oracle {

inline std::optional<std::string> StackTag(std::string_view name, std::string_view lineEnd) {
    static const classgen::TTemplateInputs in{"Stack", "List", "T", true};
    if (name == "date" || name == "time") return "<" + std::string(name) + ">";  // no clock
    return classgen::TagValue(name, in, {}, lineEnd);
}

// An expansion's text and the line end it took from the template.
inline std::string WithLineEnd(const std::string& text, std::string_view lineEnd) {
    return text + "\x03" + std::string(lineEnd);
}

// Runs one expansion: the names TagValue was asked for, then "text:..." (the
// text and its line end) or "Kind:message".
template <class TExpandFn>
std::string Outcome(TExpandFn&& expand) {
    std::string names;
    const classgen::TTagValueFn tag = [&](std::string_view name, std::string_view lineEnd) {
        names.append(name).append(1, '\x01');
        return StackTag(name, lineEnd);
    };
    std::string result;
    try {
        result = "text:" + expand(tag);
    } catch (const classgen::EParserError& e) {
        result = std::string("EParserError:") + e.what();
    } catch (const classgen::EWebBrokerException& e) {
        result = std::string("EWebBrokerException:") + e.what();
    } catch (const classgen::EConvertError& e) {
        result = std::string("EConvertError:") + e.what();
    }
    return "names:" + names + '\x02' + result;  // a name never holds a control byte
}

// A reader that hands out a string's bytes in reads of the given sizes, in turn.
class TChunkReader : public classgen::TTemplateReader {
public:
    TChunkReader(std::string bytes, std::vector<size_t> sizes)
        : bytes_(std::move(bytes)), sizes_(std::move(sizes)) {}
    size_t Read(char* buffer, size_t count) override {
        size_t n = std::min({count, bytes_.size() - pos_, sizes_[turn_++ % sizes_.size()]});
        std::copy_n(bytes_.data() + pos_, n, buffer);
        pos_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::vector<size_t> sizes_;
    size_t pos_ = 0, turn_ = 0;
};

// The next state of the generator that draws read and piece sizes (Knuth's
// 64-bit linear congruential one).
inline uint64_t NextSeed(uint64_t seed) {
    return seed * 6364136223846793005ULL + 1442695040888963407ULL;
}

// Read sizes drawn from `seed`: tiny, around the window, and large.
inline std::vector<size_t> ReadSizes(uint64_t seed) {
    static constexpr size_t kSizes[] = {1, 2, 3, 5, 17, 100, 4095, 4096, 4097, 8191, 65536, 1 << 20};
    std::vector<size_t> sizes;
    for (int i = 0; i < 5; ++i) {
        seed = NextSeed(seed);
        sizes.push_back(kSizes[(seed >> 33) % std::size(kSizes)]);
    }
    return sizes;
}

inline std::string EngineText(std::string_view bytes) {
    return Outcome([&](const classgen::TTagValueFn& tag) {
        classgen::TMemorySource src(bytes);  // as ExpandText reads, keeping the line end
        classgen::TStringSink out;
        const std::string_view lineEnd = classgen::Expand(src, tag, out);
        return WithLineEnd(out.Text, lineEnd);
    });
}

inline std::string EngineFile(const std::string& path) {
    return Outcome([&](const classgen::TTagValueFn& tag) {
        classgen::TStringSink out;
        const std::string_view lineEnd = classgen::ExpandTemplate(path, tag, out);
        return WithLineEnd(out.Text, lineEnd);
    });
}

inline std::string ReferenceFile(const std::string& path) {
    return Outcome([&](const classgen::TTagValueFn& tag) {
        std::string_view lineEnd;
        std::string text = reference::ExpandFile(path, tag, &lineEnd);
        return WithLineEnd(text, lineEnd);
    });
}

inline std::string EngineChunks(const std::string& bytes, const std::vector<size_t>& sizes) {
    return Outcome([&](const classgen::TTagValueFn& tag) {
        classgen::TTemplateFileSource src(std::make_unique<TChunkReader>(bytes, sizes));
        classgen::TStringSink out;
        const std::string_view lineEnd = classgen::Expand(src, tag, out);
        return WithLineEnd(out.Text, lineEnd);
    });
}

// The reference's in-memory expansion, run once for two results, each tag
// seen before its parameters are decoded:
// - Text: its outcome as Outcome gives it, the names before the first
//   faulty tag and then that tag's fault (TagValue is never asked about a
//   faulty tag), else the text;
// - Predicted: the file's outcome predicted from the bytes alone, with the
//   window failures placed where they stand (a window is tested on reaching
//   its first byte, a tag's parameters at its closing ">" or at the
//   template's end). Names are left out: they depend on how far the
//   expansion went.
struct TReferenceRun {
    std::string Text, Predicted;
};

inline TReferenceRun RunReference(std::string_view bytes) {
    struct TFirstFault : reference::TTagObserver {
        std::string names;  // every name asked for, each ended by \x01
        std::optional<std::string> error;
        size_t at = 0, namesBefore = 0;
        void OnTag(const reference::TTagEvent& tag) override {
            if (error) return;
            if (auto fault = reference::FindParamFault(tag.Body)) {
                const bool web = fault->Kind == classgen::TParamFault::EKind::WebBroker;
                error = (web ? "EWebBrokerException:" : "EConvertError:") + fault->Message;
                at = tag.Closed ? tag.End - 1 : tag.End;
                namesBefore = names.size();
            }
        }
    } first;
    first.decode = false;  // on past a faulty tag, to the end
    const classgen::TTagValueFn tag = [&](std::string_view name, std::string_view lineEnd) {
        first.names.append(name).append(1, '\x01');
        return StackTag(name, lineEnd);
    };
    std::string_view lineEnd;
    const std::string text = reference::ExpandText(bytes, tag, &first, &lineEnd);
    const std::string result = first.error ? *first.error : "text:" + WithLineEnd(text, lineEnd);
    TReferenceRun run;
    run.Text = "names:" + first.names.substr(0, first.error ? first.namesBefore : std::string::npos) +
               '\x02' + result;
    const auto window = reference::FindWindowFault(bytes);
    run.Predicted = window && (!first.error || window->Offset <= first.at)
                        ? "EParserError:Line too long on line " + std::to_string(window->Line)
                        : result;
    return run;
}

inline std::string Predict(std::string_view bytes) { return RunReference(bytes).Predicted; }

inline std::string WithoutNames(const std::string& outcome) {
    return outcome.substr(outcome.find('\x02') + 1);
}

// Every way of expanding `bytes` (also written to `path`) against the
// reference; empty when all agree, else what differed.
inline std::string Disagreement(const std::string& bytes, const std::string& path, uint64_t seed) {
    const TReferenceRun ref = RunReference(bytes);
    const std::string refFile = ReferenceFile(path);
    const struct {
        const char* what;
        std::string expected, actual;
    } checks[] = {
        {"engine in memory vs reference in memory", ref.Text, EngineText(bytes)},
        {"engine file vs reference file", refFile, EngineFile(path)},
        {"engine through uneven reads vs reference file", refFile, EngineChunks(bytes, ReadSizes(seed))},
        {"reference file vs prediction from the bytes", ref.Predicted, WithoutNames(refFile)},
    };
    for (const auto& c : checks)
        if (c.expected != c.actual)
            return std::string(c.what) + "\n expected: " + c.expected.substr(0, 200) +
                   "\n actual:   " + c.actual.substr(0, 200);
    return "";
}

}  // namespace oracle
