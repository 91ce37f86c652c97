// The near misses of tag names the check suggests, and the names it knows.
#include <gtest/gtest.h>

#include <string>

#include "TagCheck.h"
#include "TagTable.h"
#include "TemplateCheck.h"

namespace {

TEST(NearestTagName, SuggestsWithinTwoEditsIgnoringCase) {
    struct {
        const char* name;
        const char* nearest;
    } cases[] = {
        {"Class", "class"},       {"CLASS", "class"},           {"inclde", "include"},
        {"tempalte", "template"}, {"templatechars", "templatechar"}, {"IncludeBase", "includebase"},
        {"basecpy", "basecopy"},  {"bdy", "body"},              {"classes", "class"},
        {"frobnicate", ""},       {"x", ""},                    {"publicbaseclass", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(classgen::NearestTagName(c.name), c.nearest) << c.name;
}

// The check knows exactly the tags of the table: each is taken without a
// word, and its name misspelt in capitals is pointed back to it.
TEST(TagCheck, KnowsEveryTagOfTheTable) {
    const auto unknown = [](const std::string& text) {
        std::string messages;
        for (const auto& d : classgen::CheckTemplateBytes(text))
            if (d.Code == classgen::ECheckCode::UnknownTag) messages += d.Message;
        return messages;
    };
    for (const classgen::TTagRow& row : classgen::TagTable()) {
        const std::string name(row.Name);
        EXPECT_EQ(unknown("<#" + name + ">"), "") << name;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        EXPECT_EQ(unknown("<#" + upper + ">"), "unknown tag '" + upper + "' will be replaced by nothing; did you mean '" +
                                                   name + "'? (tag names are case-sensitive)");
    }
    EXPECT_NE(unknown("<#classname>"), "");
}

}  // namespace
