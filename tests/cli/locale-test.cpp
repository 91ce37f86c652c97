// "date" and "time" follow the POSIX locale of the environment. Two small
// locales are compiled for the test, so it needs no installed ones.
#include <gtest/gtest.h>

#include <memory>

#include "CliRun.h"
#include "LocaleCompile.h"
#include "TestFiles.h"

using clitest::Describe;
using clitest::RunCli;
using localetest::Compile;
using testfiles::TTempDir;
using testfiles::WriteFile;

namespace {

const char* const kNames =
    "abday \"Sun\";\"Mon\";\"Tue\";\"Wed\";\"Thu\";\"Fri\";\"Sat\"\n"
    "day \"Sunday\";\"Monday\";\"Tuesday\";\"Wednesday\";\"Thursday\";\"Friday\";\"Saturday\"\n"
    "abmon \"Jan\";\"Feb\";\"Mar\";\"Apr\";\"May\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";\"Oct\";\"Nov\";\"Dec\"\n"
    "mon \"January\";\"February\";\"March\";\"April\";\"May\";\"June\";\"July\";\"August\";"
    "\"September\";\"October\";\"November\";\"December\"\n"
    "d_t_fmt \"%a %b %e %H:%M:%S %Y\"\n";

std::string LocaleSource(const std::string& timeLines) {
    return std::string("LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\nLC_TIME\n") +
           kNames + timeLines + "END LC_TIME\n";
}

class CliLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TTempDir>();
        WriteFile(dir_->Path("day.src"),
                  LocaleSource("d_fmt \"%d.%m.%Y\"\nt_fmt \"%T\"\nam_pm \"\";\"\"\nt_fmt_ampm \"\"\n"));
        WriteFile(dir_->Path("noon.src"),
                  LocaleSource("d_fmt \"%-m/%-d/%y\"\nt_fmt \"%p %I.%M.%S\"\nam_pm \"vorm\";\"nachm\"\n"
                               "t_fmt_ampm \"%p %I.%M.%S\"\n"));
        // An 8-bit character map compiles at once; the UTF-8 one takes seconds.
        compiled_ = Compile(dir_->Path(), dir_->Path("day.src"), "xx_DAY.ISO-8859-1", "ISO-8859-1") &&
                    Compile(dir_->Path(), dir_->Path("noon.src"), "xx_NOON.ISO-8859-1", "ISO-8859-1");
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::unique_ptr<TTempDir> dir_;
    static bool compiled_;
};

std::unique_ptr<TTempDir> CliLocale::dir_;
bool CliLocale::compiled_ = false;

TEST_F(CliLocale, DateAndTimeFollowTheLocaleOfTheEnvironment) {
    if (!compiled_) GTEST_SKIP() << "localedef cannot build test locales here";
    const std::string evening = "SOURCE_DATE_EPOCH=1700000000";  // 2023-11-14 22:13:20 UTC
    const std::string midnight = "SOURCE_DATE_EPOCH=1699920800"; // 2023-11-14 00:13:20 UTC
    struct {
        const char* name;
        std::vector<std::string> env;
        std::string out;
    } cases[] = {
        {"LC_ALL", {"LC_ALL=xx_DAY.ISO-8859-1", evening}, "14.11.2023|22:13:20"},
        {"12-hour clock, marker first", {"LC_ALL=xx_NOON.ISO-8859-1", evening}, "11/14/23|nachm 10.13.20"},
        {"hour 0 shows as 12", {"LC_ALL=xx_NOON.ISO-8859-1", midnight}, "11/14/23|vorm 12.13.20"},
        {"LC_TIME before LANG", {"LC_ALL", "LC_TIME=xx_DAY.ISO-8859-1", "LANG=xx_NOON.ISO-8859-1", evening},
         "14.11.2023|22:13:20"},
        {"LANG alone", {"LC_ALL", "LANG=xx_NOON.ISO-8859-1", evening}, "11/14/23|nachm 10.13.20"},
        {"LC_ALL before LC_TIME", {"LC_ALL=C", "LC_TIME=xx_NOON.ISO-8859-1", evening}, "11/14/23|22:13:20"},
        {"a locale not installed is C", {"LC_ALL=xx_NONE.ISO-8859-1", evening}, "11/14/23|22:13:20"},
    };
    TTempDir work;
    WriteFile(work.Path("t.tpl"), "<#date>|<#time>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> env{"LOCPATH=" + dir_->Path()};
        env.insert(env.end(), c.env.begin(), c.env.end());
        const auto r = RunCli({"expand", "t.tpl"}, {.Folder = work.Path(), .Env = env});
        EXPECT_EQ(r.Status, 0) << Describe(r);
        EXPECT_EQ(r.Out, c.out);
    }
}

}  // namespace
