// The tag vocabulary and the value of each tag for one class.
#include "TagTable.h"

#include <array>
#include <iterator>

namespace classgen {

namespace {

// The method-body skeleton's six lines, joined by the template's line end
// (131 bytes with CR LF). The spelling of "DECRIPTION" is what existing
// templates expect.
constexpr std::string_view kBodyLines[] = {
    "// DECRIPTION: describe the functionality",
    "{",
    "  // PRECONDITION: include your test code here",
    "",
    "  // CODE: insert your code here",
    "}",
};

std::string Body(std::string_view lineEnd) {
    std::string body(kBodyLines[0]);
    for (size_t i = 1; i < std::size(kBodyLines); ++i) body.append(lineEnd).append(kBodyLines[i]);
    return body;
}

// The ancestor's type with the template parameter, for the ancestor tags.
std::string Base(const TTemplateInputs& in) { return in.AncestorType + "<" + in.TemplateChar + ">"; }

using TEnv = TTagEnvironment;

// The vocabulary: name, needs the ancestor, reads the clock, value.
constexpr TTagRow kTags[] = {
    {"include", false, false, [](const TTemplateInputs& in, const TEnv&, std::string_view) { return in.ClassName; }},
    {"class", false, false, [](const TTemplateInputs& in, const TEnv&, std::string_view) { return "T" + in.ClassName; }},
    {"date", false, true,
     [](const TTemplateInputs&, const TEnv& env, std::string_view) { return FormatShortDate(env.Clock(), env.RegionalSettings()); }},
    {"time", false, true,
     [](const TTemplateInputs&, const TEnv& env, std::string_view) { return FormatTimeOfDay(env.Clock(), env.RegionalSettings()); }},
    {"template", false, false,
     [](const TTemplateInputs& in, const TEnv&, std::string_view) { return "<" + in.TemplateChar + ">"; }},
    {"templatechar", false, false, [](const TTemplateInputs& in, const TEnv&, std::string_view) { return in.TemplateChar; }},
    {"body", false, false, [](const TTemplateInputs&, const TEnv&, std::string_view lineEnd) { return Body(lineEnd); }},
    {"includebase", true, false,
     [](const TTemplateInputs& in, const TEnv&, std::string_view) { return "#include \"" + in.AncestorType + ".hpp\""; }},
    {"publicbase", true, false,
     [](const TTemplateInputs& in, const TEnv&, std::string_view) { return ": public T" + Base(in); }},
    {"base", true, false, [](const TTemplateInputs& in, const TEnv&, std::string_view) { return ": T" + Base(in) + "()"; }},
    {"basecopy", true, false,
     [](const TTemplateInputs& in, const TEnv&, std::string_view) { return ": T" + Base(in) + "(copy)"; }},
};

constexpr auto kTagNames = [] {
    std::array<std::string_view, std::size(kTags)> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = kTags[i].Name;
    return names;
}();

}  // namespace

std::span<const TTagRow> TagTable() { return kTags; }

std::span<const std::string_view> TagNames() { return kTagNames; }

std::optional<std::string> RowValue(const TTagRow& row, const TTemplateInputs& in, const TTagEnvironment& env,
                                    std::string_view lineEnd) {
    if (row.NeedsAncestor && !in.HasBase) return std::nullopt;
    return row.Value(in, env, lineEnd);
}

std::string_view TemplateLineEnd(std::string_view start) {
    const size_t lf = start.find('\n');
    return lf != std::string_view::npos && (lf == 0 || start[lf - 1] != '\r') ? kLf : kCrLf;
}

std::optional<std::string> TagValue(std::string_view name, const TTemplateInputs& in,
                                    const TTagEnvironment& env, std::string_view lineEnd) {
    for (const TTagRow& row : kTags)
        if (row.Name == name) return RowValue(row, in, env, lineEnd);
    return std::nullopt;
}

}  // namespace classgen
