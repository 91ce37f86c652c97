// The one pass over template text: where plain text stops and how many line
// ends it crosses, sixteen bytes at a time where the machine allows.
#pragma once

#include <cstddef>
#include <string_view>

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

// The next run of `rest` by the rule of TTemplateSource: up to the next "<"
// after its first byte, or to the first NUL (empty when `rest` starts with
// one). Adds the LFs it holds to `lineFeeds`.
inline std::string_view NextTextRun(std::string_view rest, size_t& lineFeeds) {
    if (rest.empty() || rest[0] == kTemplateEnd) return {};
    const char* start = rest.data();
    const TTextScan scan = ScanText(start + (rest[0] == kTagStart), start + rest.size());
    lineFeeds += scan.LineFeeds;
    return rest.substr(0, static_cast<size_t>(scan.Stop - start));
}

}  // namespace classgen
