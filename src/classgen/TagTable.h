// The tag vocabulary as one table: a row per tag with what its value needs.
// TagValue, TagNames, TTagValues and the template check all read it, so a
// tag added here is known everywhere and a tag cannot be added elsewhere.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ClassGen.h"

namespace classgen {

struct TTagRow {
    std::string_view Name;
    bool NeedsAncestor;  // answers only while the inputs' HasBase is true
    bool ReadsClock;     // its value follows the clock: worked out at every tag
    // The value; `lineEnd` joins the lines of a value that has several.
    std::string (*Value)(const TTemplateInputs& inputs, const TTagEnvironment& env, std::string_view lineEnd);
};

// The rows, in the order TagValue tests the names.
std::span<const TTagRow> TagTable();

// What one row answers for these inputs: its value, or none for an ancestor
// tag without an ancestor.
std::optional<std::string> RowValue(const TTagRow& row, const TTemplateInputs& inputs,
                                    const TTagEnvironment& env, std::string_view lineEnd);

}  // namespace classgen
