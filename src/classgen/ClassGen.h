// The class-generation core: tag values, template expansion and the
// Generate command. Plain C++, no window code: the desktop reaches it
// through TTagEnvironment (clock, regional settings) and TOverwriteQuestion.
//
// All texts are byte strings: std::string holds 8-bit bytes as they are,
// nothing converts a character set or line ends.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Errors.h"
#include "OutputSink.h"
#include "Platform.h"
#include "Regional.h"

namespace classgen {

// The values one generation works from, used exactly as typed.
struct TTemplateInputs {
    std::string ClassName;
    std::string AncestorType;
    std::string TemplateChar = "T";
    bool HasBase = false;  // set by GenerateFiles: AncestorType not empty
};

// What "date" and "time" read: the clock and the regional settings in force.
struct TTagEnvironment {
    // The settings; or, where ReadRegional is set, what it gives the first
    // time a date or time is rendered, so that a template with neither
    // never loads the locale's time data (a good part of a small run).
    mutable TRegionalSettings Regional;
    mutable std::function<TRegionalSettings()> ReadRegional;
    TClock Clock = SystemLocalTime;

    const TRegionalSettings& RegionalSettings() const {
        if (ReadRegional) {
            Regional = ReadRegional();
            ReadRegional = nullptr;
        }
        return Regional;
    }
};

// The line ends Morvane writes itself.
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kLf = "\n";

// The line end Morvane writes itself into what it makes from a template (the
// joins inside "body", the end Generate adds): the template's first one,
// that is LF when its first LF stands alone, else CR LF, also when it has
// none, so that a file never mixes the two. `start` is the template's
// beginning up to its end or first NUL byte, long enough to hold its first
// LF if it has one; the result is kCrLf or kLf.
std::string_view TemplateLineEnd(std::string_view start);

// The replacement text for one tag name (compared whole and case-sensitively),
// or no value for a name outside the vocabulary. The four ancestor tags
// answer only while inputs.HasBase is true; "body" joins its lines with
// `lineEnd`.
std::optional<std::string> TagValue(std::string_view name, const TTemplateInputs& inputs,
                                    const TTagEnvironment& env = {},
                                    std::string_view lineEnd = kCrLf);

// The tag vocabulary, in the order TagValue tests the names; the last four
// answer only with an ancestor.
std::span<const std::string_view> TagNames();

// Answers one tag name during an expansion, told the template's line end.
using TTagValueFn =
    std::function<std::optional<std::string>(std::string_view name, std::string_view lineEnd)>;

struct TTagRow;  // TagTable.h

// TagValue for one command, its inputs and environment fixed: the same
// answers, with all but the tags that read the clock (at every tag) worked
// out once, for both line ends, since a template may hold millions of tags.
class TTagValues {
public:
    TTagValues(const TTemplateInputs& inputs, const TTagEnvironment& env);
    std::optional<std::string> operator()(std::string_view name, std::string_view lineEnd) const;

private:
    struct TFixed {
        std::string_view Name;
        std::optional<std::string> CrLf, Lf;  // its value for either line end
    };
    const TTemplateInputs& inputs_;
    const TTagEnvironment& env_;
    std::vector<TFixed> fixed_;
    std::vector<const TTagRow*> clocked_;
};

// Expands the template file `fileName` (relative names resolve against the
// current directory), opened through `platform`, into `out` and returns its
// line end (TemplateLineEnd). Throws an ETemplateError naming `fileName`
// (EFOpenError, EParserError, EWebBrokerException or EConvertError), or what
// `out` throws; after a
// failure, what reached `out` is no result and must be discarded.
std::string_view ExpandTemplate(const std::string& fileName, const TTagValueFn& tagValue,
                                TOutputSink& out, TPlatform& platform = Platform());

// The same, collected into a string; on failure nothing is returned.
std::string ExpandTemplate(const std::string& fileName, const TTagValueFn& tagValue,
                           TPlatform& platform = Platform());

// Expands template bytes held in memory: the same rules, without the file's
// reading window (so without the line-length failure).
std::string ExpandText(std::string_view bytes, const TTagValueFn& tagValue);

// Asked before the existing output `fileName` is replaced; true means
// "Yes". What people read is OverwriteMessage(fileName).
using TOverwriteQuestion = std::function<bool(const std::string& fileName)>;

// The part of a class name that the outputs' file names are made of: what
// follows its last folder separator ("/", and "\\" on Windows). Generate
// refuses a name whose part is empty ("sub/" would write "sub/.hpp").
std::string_view FileNamePart(std::string_view className);

// How far a Generate got, for a front end that tells more than the error:
// the outputs put in place, in order, and the output and template being
// worked on when it stopped (empty before the first).
struct TGenerateProgress {
    std::vector<std::string> Written;
    std::string Output;
    std::string Template;
};

// The Generate command: sets inputs.HasBase, then writes ClassName.hpp from
// "Morvane.h" and ClassName.cpp from "Morvane.c" in the current directory,
// each the expanded template followed by its line end (TemplateLineEnd). Each output is replaced
// atomically: on any failure an existing output keeps its bytes and no
// partial file is left. A class name too long, or with an empty
// FileNamePart, is an EInOutError "Invalid filename" before anything is
// done. Throws EInOutError (about the output) or an ETemplateError (about
// the template), each naming its file where there is one; an output in
// place whose storing the system could not confirm does not stop the
// command, which then ends with ENotDurableError. `progress`, if given, is
// kept up to date. Every file is read and written through `platform`.
void GenerateFiles(TTemplateInputs& inputs, const TOverwriteQuestion& ask,
                   const TTagEnvironment& env = {}, TGenerateProgress* progress = nullptr,
                   TPlatform& platform = Platform());

// Throws what GenerateFiles throws for a class name too long for a file name.
void CheckClassNameLength(const std::string& className);

// The overwrite question's text for an output file name.
std::string OverwriteMessage(const std::string& fileName);

// What is said of an output that is in place but whose storing the system
// could not confirm (`error`: its I/O error message).
std::string NotDurableMessage(const std::string& fileName, const std::string& error);

}  // namespace classgen
