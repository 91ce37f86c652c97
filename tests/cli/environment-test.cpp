// SOURCE_DATE_EPOCH, which pins the clock of "date" and "time".
#include <gtest/gtest.h>

#include <optional>

#include "Environment.h"
#include "Regional.h"

using classgen::TLocalTime;

namespace {

TEST(ParseSourceDateEpoch, AcceptsOnlyWholeSeconds) {
    struct {
        const char* text;
        std::optional<TLocalTime> moment;
    } cases[] = {
        {"0", TLocalTime{1970, 1, 1, 0, 0, 0}},
        {"1700000000", TLocalTime{2023, 11, 14, 22, 13, 20}},
        {"951782400", TLocalTime{2000, 2, 29, 0, 0, 0}},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"253402300800", std::nullopt},  // the year 10000
        {"253402300799", TLocalTime{9999, 12, 31, 23, 59, 59}},
        {"000000000000000000001700000000", TLocalTime{2023, 11, 14, 22, 13, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = cli::ParseSourceDateEpoch(c.text);
        ASSERT_EQ(got.has_value(), c.moment.has_value());
        if (!got) continue;
        EXPECT_EQ(got->Year, c.moment->Year);
        EXPECT_EQ(got->Month, c.moment->Month);
        EXPECT_EQ(got->Day, c.moment->Day);
        EXPECT_EQ(got->Hour, c.moment->Hour);
        EXPECT_EQ(got->Minute, c.moment->Minute);
        EXPECT_EQ(got->Second, c.moment->Second);
    }
}

}  // namespace
