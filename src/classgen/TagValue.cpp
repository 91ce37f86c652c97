// The tag vocabulary and the value of each tag for one class.
#include "ClassGen.h"

namespace classgen {

namespace {

// The method-body skeleton: six lines joined by CR LF, 131 bytes. The
// spelling of "DECRIPTION" is what existing templates expect.
constexpr std::string_view kBody =
    "// DECRIPTION: describe the functionality\r\n"
    "{\r\n"
    "  // PRECONDITION: include your test code here\r\n"
    "\r\n"
    "  // CODE: insert your code here\r\n"
    "}";
static_assert(kBody.size() == 131);

constexpr std::string_view kTagNames[] = {
    "include", "class",       "date",       "time", "template", "templatechar",
    "body",    "includebase", "publicbase", "base", "basecopy",
};

}  // namespace

std::span<const std::string_view> TagNames() { return kTagNames; }

std::optional<std::string> TagValue(std::string_view name, const TTemplateInputs& in,
                                    const TTagEnvironment& env) {
    if (name == "include") return in.ClassName;
    if (name == "class") return "T" + in.ClassName;
    if (name == "date") return FormatShortDate(env.Clock(), env.Regional);
    if (name == "time") return FormatTimeOfDay(env.Clock(), env.Regional);
    if (name == "template") return "<" + in.TemplateChar + ">";
    if (name == "templatechar") return in.TemplateChar;
    if (name == "body") return std::string(kBody);
    if (!in.HasBase) return std::nullopt;
    const std::string base = in.AncestorType + "<" + in.TemplateChar + ">";
    if (name == "includebase") return "#include \"" + in.AncestorType + ".hpp\"";
    if (name == "publicbase") return ": public T" + base;
    if (name == "base") return ": T" + base + "()";
    if (name == "basecopy") return ": T" + base + "(copy)";
    return std::nullopt;
}

}  // namespace classgen
