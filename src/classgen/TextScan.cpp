// The one pass over template text (TextScan.h). MORVANE_SCAN_BYTEWISE builds
// the fallback on any machine, so that its tests run where SSE2 is at hand.
#include "TextScan.h"

#include <bit>

#if defined(__SSE2__) && !defined(MORVANE_SCAN_BYTEWISE)
#include <emmintrin.h>
#endif

namespace classgen {

TTextScan ScanTextBytewise(const char* p, const char* end) {
    size_t lineFeeds = 0;
    for (; p != end && !StopsText(*p); ++p) lineFeeds += *p == kLineFeed;
    return {p, lineFeeds};
}

#if defined(__SSE2__) && !defined(MORVANE_SCAN_BYTEWISE)

// Sixteen bytes a step: one mask of the bytes that stop the text, one of the
// LFs; the tail goes byte by byte.
TTextScan ScanText(const char* p, const char* end) {
    const __m128i tagStart = _mm_set1_epi8(kTagStart);
    const __m128i templateEnd = _mm_set1_epi8(kTemplateEnd);
    const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
    size_t lineFeeds = 0;
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, tagStart), _mm_cmpeq_epi8(v, templateEnd))));
        const unsigned lines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeed)));
        if (stops != 0) {
            const int at = std::countr_zero(stops);
            return {p + at, lineFeeds + static_cast<size_t>(std::popcount(lines & ((1u << at) - 1)))};
        }
        lineFeeds += static_cast<size_t>(std::popcount(lines));
    }
    const TTextScan tail = ScanTextBytewise(p, end);
    return {tail.Stop, lineFeeds + tail.LineFeeds};
}

#else

TTextScan ScanText(const char* p, const char* end) { return ScanTextBytewise(p, end); }

#endif

}  // namespace classgen
