// The byte classes of template text, shared by the expansion and by tools
// that point at places in a template.
#pragma once

namespace classgen {

// c is a byte, as a char or as 0..255, or -1 for the end of the template;
// only ASCII bytes belong to a class, so a char's sign does not matter.
constexpr bool IsTemplateBlank(int c) { return c >= 1 && c <= 32; }
constexpr bool IsIdentStart(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool IsIdentCont(int c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

}  // namespace classgen
