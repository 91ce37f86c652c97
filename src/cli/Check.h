// The template checker: reads a template as the expansion would and finds
// what would fail the generation (errors), what would silently lose or
// change text in the output (warnings), and intended behaviour that may
// surprise (notes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class ESeverity { Error, Warning, Note };

struct TDiagnostic {
    ESeverity Severity;
    size_t Offset;                  // byte offset in the file
    std::string Message;
    std::vector<TDiagnostic> Notes; // shown right after it, in this order
};

// Every diagnostic for a template file's bytes, ordered by offset.
std::vector<TDiagnostic> CheckTemplateBytes(std::string_view fileBytes);

// Line and column of byte offsets: the line is 1 plus the LFs before the
// offset, the column 1 plus the bytes since the last LF (CR is a byte).
class TLineIndex {
public:
    explicit TLineIndex(std::string_view bytes);
    size_t Line(size_t offset) const;
    size_t Column(size_t offset) const;

private:
    std::vector<size_t> lineFeeds_;
};

// "FILE:LINE:COLUMN: error: MESSAGE\n" lines for one diagnostic and its notes.
std::string FormatDiagnostic(const std::string& fileName, const TLineIndex& lines,
                             const TDiagnostic& diagnostic);

// The tag name of the vocabulary nearest to `name` (case-insensitive edit
// distance of at most 2), or empty when none is near.
std::string NearestTagName(std::string_view name);

}  // namespace cli
