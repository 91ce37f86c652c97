// The tag values of one run: worked out once, but the clock's tags are
// asked anew each time.
#include "TagTable.h"

namespace classgen {

namespace {

// Names are short: comparing them by hand beats a call to memcmp.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

TTagValues::TTagValues(const TTemplateInputs& inputs, const TTagEnvironment& env) : inputs_(inputs), env_(env) {
    for (const TTagRow& row : TagTable()) {
        if (row.ReadsClock) clocked_.push_back(&row);
        else fixed_.push_back({row.Name, RowValue(row, inputs, env, kCrLf), RowValue(row, inputs, env, kLf)});
    }
}

std::optional<std::string> TTagValues::operator()(std::string_view name, std::string_view lineEnd) const {
    for (const TFixed& f : fixed_)
        if (SameName(f.Name, name)) return lineEnd == kLf ? f.Lf : f.CrLf;
    for (const TTagRow* row : clocked_)
        if (SameName(row->Name, name)) return RowValue(*row, inputs_, env_, lineEnd);
    return std::nullopt;  // outside the vocabulary
}

}  // namespace classgen
