// The near misses of tag names the check suggests.
#include <gtest/gtest.h>

#include "TagCheck.h"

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

}  // namespace
