// Quoting template bytes in diagnostics.
#include "Diagnostic.h"

namespace classgen {

std::string ShowBytes(std::string_view bytes, size_t maxBytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    const size_t n = bytes.size() > maxBytes ? maxBytes : bytes.size();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\') out += "\\\\";
        else if (c >= 32 && c < 127) out += static_cast<char>(c);
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (n < bytes.size()) out += "...";
    return out;
}

}  // namespace classgen
