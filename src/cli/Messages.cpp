// The wording of what morvane-cli prints: error lines and safely shown text.
#include "Messages.h"

#include "Diagnostic.h"
#include "Errors.h"

namespace cli {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` (lead
// byte 0xC2 or above), or 0 when it is not one.
size_t Utf8Length(std::string_view s) {
    const auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned lead = byte(0);
    size_t n = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string ShowText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t n = c >= 0x80 ? Utf8Length(text.substr(i)) : 0;
        // U+0080..U+009F are the C1 controls (CSI among them): escaped too.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (n == 0 || c1) {
            // Escaped as a diagnostic quotes a template's control bytes.
            out += classgen::ShowBytes(text.substr(i, c1 ? 2 : 1));
            i += c1 ? 2 : 1;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string ErrorLine(std::string_view message) {
    return "morvane-cli: " + ShowText(classgen::WithFinalPeriod(message)) + "\n";
}

}  // namespace cli
