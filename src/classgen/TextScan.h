// The one pass over template text: where plain text stops and how many line
// ends it crosses, sixteen bytes at a time where the machine allows.
#pragma once

#include <cstddef>

namespace classgen {

// What a byte means to the pass; nothing else in the engine searches bytes.
constexpr char kTagStart = '<';     // a tag may begin
constexpr char kTemplateEnd = '\0'; // the template ends
constexpr char kLineFeed = '\n';    // a line ends, for the line count
constexpr bool StopsText(char c) { return c == kTagStart || c == kTemplateEnd; }

struct TTextScan {
    const char* Stop;  // the first "<" or NUL in the scanned bytes, or their end
    size_t LineFeeds;  // the LFs before Stop
};

// [p, end) up to its first "<" or NUL.
TTextScan ScanText(const char* p, const char* end);

// The same, a byte at a time: the fallback where no vector unit is known,
// and the measure the vector pass is tested against.
TTextScan ScanTextBytewise(const char* p, const char* end);

}  // namespace classgen
