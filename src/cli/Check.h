// The template checker: reads a template exactly as the expansion does and
// finds what would fail the generation (errors), what would silently lose
// or change text in the output (warnings), and intended behaviour that may
// surprise (notes).
//
// It goes front to back with the expansion, in bounded memory, and stops
// where the expansion stops: the one error it reports is the failure the
// expansion meets first, and a template that expands has none.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TemplateFile.h"

namespace cli {

enum class ESeverity { Error, Warning, Note };

struct TDiagnostic {
    ESeverity Severity;
    size_t Offset;   // byte offset in the file
    size_t Line;     // 1 plus the LFs before Offset
    size_t Column;   // 1 plus the bytes since the last LF (CR is a byte)
    std::string Message;
    std::vector<TDiagnostic> Notes;  // shown right after it, in this order
};

using TDiagnosticFn = std::function<void(const TDiagnostic&)>;

// Checks the template `source` reads, handing each diagnostic to `emit` as
// soon as it is final, in the order of the offsets.
void CheckTemplate(classgen::TTemplateFileSource& source, const TDiagnosticFn& emit);

// Every diagnostic for template bytes held in memory, read as from a file.
std::vector<TDiagnostic> CheckTemplateBytes(std::string_view fileBytes);

// "FILE:LINE:COLUMN: error: MESSAGE\n" lines for one diagnostic and its
// notes; control bytes in the file name are shown escaped.
std::string FormatDiagnostic(const std::string& fileName, const TDiagnostic& diagnostic);

// A file name as diagnostics show it: control bytes escaped (\n, \x01 ...).
std::string ShowFileName(std::string_view name);

// The tag name of the vocabulary nearest to `name` (case-insensitive edit
// distance of at most 2), or empty when none is near.
std::string NearestTagName(std::string_view name);

}  // namespace cli
