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

// Sixteen bytes a step, then two at a time while no byte stops the text: one
// mask of the bytes that stop it, tested at once; the LFs are summed lane by
// lane and added up only every 127 double steps (before a lane can overflow)
// and at the end. A tail shorter than a step is looked at again as the
// range's last sixteen bytes, less those already seen; only a range shorter
// than a step goes byte by byte.
TTextScan ScanText(const char* p, const char* end) {
    if (end - p < 16) return ScanTextBytewise(p, end);
    const __m128i tagStart = _mm_set1_epi8(kTagStart);
    const __m128i templateEnd = _mm_set1_epi8(kTemplateEnd);
    const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const auto stopsIn = [&](__m128i v) {
        return _mm_or_si128(_mm_cmpeq_epi8(v, tagStart), _mm_cmpeq_epi8(v, templateEnd));
    };
    // The first n bytes set: sixteen set bytes, then sixteen clear ones.
    static const signed char kSet[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const auto firstBytes = [](int n) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSet + 16 - n)); };

    size_t lineFeeds = 0;
    __m128i lanes = zero;  // each lane's count of LFs, as negative bytes
    int steps = 0;         // counted into lanes since they were added up
    // The sum of lanes that each hold a count as a negative byte.
    const auto sum = [&](__m128i counts) {
        const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, counts), zero);
        return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
               static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    };
    const auto addLanes = [&] {
        lineFeeds += sum(lanes);
        lanes = zero;
        steps = 0;
    };
    // One step at `at`, whose first `seen` bytes were looked at before.
    const auto step = [&](const char* at, int seen) -> const char* {
        const __m128i v = load(at);
        const unsigned stops = (0xFFFFu << seen) & static_cast<unsigned>(_mm_movemask_epi8(stopsIn(v)));
        const int stop = stops ? std::countr_zero(stops) : 16;
        const __m128i counted = _mm_andnot_si128(firstBytes(seen), firstBytes(stop));
        lanes = _mm_add_epi8(lanes, _mm_and_si128(counted, _mm_cmpeq_epi8(v, lineFeed)));
        if (++steps == 254) addLanes();
        return stops ? at + stop : nullptr;
    };

    // Tags often stand close together: the first step alone, its LFs before
    // the stop summed at once, before the double steps.
    {
        const __m128i v = load(p);
        const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(stopsIn(v)));
        if (stops != 0) {
            const int stop = std::countr_zero(stops);
            return {p + stop, sum(_mm_and_si128(firstBytes(stop), _mm_cmpeq_epi8(v, lineFeed)))};
        }
        lanes = _mm_cmpeq_epi8(v, lineFeed);
        steps = 1;
    }
    for (p += 16; end - p >= 32; p += 32) {
        const __m128i a = load(p), b = load(p + 16);
        if (_mm_movemask_epi8(_mm_or_si128(stopsIn(a), stopsIn(b))) != 0) break;  // found below
        lanes = _mm_add_epi8(lanes, _mm_add_epi8(_mm_cmpeq_epi8(a, lineFeed), _mm_cmpeq_epi8(b, lineFeed)));
        if ((steps += 2) == 254) addLanes();
    }
    const char* stop = nullptr;
    for (; !stop && end - p >= 16; p += 16) stop = step(p, 0);
    if (!stop && p != end) stop = step(end - 16, static_cast<int>(16 - (end - p)));
    addLanes();
    return {stop ? stop : end, lineFeeds};
}

#else

TTextScan ScanText(const char* p, const char* end) { return ScanTextBytewise(p, end); }

#endif

}  // namespace classgen
