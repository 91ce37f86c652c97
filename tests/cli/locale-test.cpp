// "date" and "time" follow the POSIX locale of the environment. The locales
// are compiled for the test, so it needs no installed ones: small made-up
// ones, and the LC_TIME of real ones from the system's locale sources.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "CliRun.h"
#include "TestFiles.h"

using clitest::Describe;
using clitest::RunCli;
using testfiles::Exists;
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

// Starts localedef compiling `source` into dir/name.
pid_t StartCompile(const std::string& dir, const std::string& source, const std::string& name,
                   const std::string& charmap) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Its warnings about the categories left out are expected.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("localedef", "localedef", "-c", "-i", source.c_str(), "-f", charmap.c_str(),
               (dir + "/" + name).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool Compiled(const std::string& dir, const std::string& name) {
    return Exists(dir + "/" + name + "/LC_TIME");
}

bool Compile(const std::string& dir, const std::string& source, const std::string& name,
             const std::string& charmap = "UTF-8") {
    int status = 0;
    waitpid(StartCompile(dir, source, name, charmap), &status, 0);
    return Compiled(dir, name);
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
        compiled_ = Compile(dir_->Path(), dir_->Path("day.src"), "xx_DAY.UTF-8") &&
                    Compile(dir_->Path(), dir_->Path("noon.src"), "xx_NOON.UTF-8");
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
        {"LC_ALL", {"LC_ALL=xx_DAY.UTF-8", evening}, "14.11.2023|22:13:20"},
        {"12-hour clock, marker first", {"LC_ALL=xx_NOON.UTF-8", evening}, "11/14/23|nachm 10.13.20"},
        {"hour 0 shows as 12", {"LC_ALL=xx_NOON.UTF-8", midnight}, "11/14/23|vorm 12.13.20"},
        {"LC_TIME before LANG", {"LC_ALL", "LC_TIME=xx_DAY.UTF-8", "LANG=xx_NOON.UTF-8", evening},
         "14.11.2023|22:13:20"},
        {"LANG alone", {"LC_ALL", "LANG=xx_NOON.UTF-8", evening}, "11/14/23|nachm 10.13.20"},
        {"LC_ALL before LC_TIME", {"LC_ALL=C", "LC_TIME=xx_NOON.UTF-8", evening}, "11/14/23|22:13:20"},
        {"a locale not installed is C", {"LC_ALL=xx_NONE.UTF-8", evening}, "11/14/23|22:13:20"},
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

namespace {

// A day at 22:13:20 UTC, as SOURCE_DATE_EPOCH gives it.
struct TDay {
    int Year, Month, Day;
};

std::time_t Epoch(const TDay& d) {
    std::tm tm{};
    tm.tm_year = d.Year - 1900;
    tm.tm_mon = d.Month - 1;
    tm.tm_mday = d.Day;
    tm.tm_hour = 22;
    tm.tm_min = 13;
    tm.tm_sec = 20;
    return timegm(&tm);
}

// Every weekday, one- and two-digit days and months, years of the century
// below ten, the last and first days of two Japanese reigns, and a day
// after 2049.
const TDay kDays[] = {
    {2024, 1, 5},  {2023, 11, 14}, {2009, 12, 31}, {1999, 7, 24}, {2000, 2, 27},
    {2000, 2, 28}, {2005, 10, 9},  {1989, 1, 7},   {1989, 1, 8},  {2019, 4, 30},
    {2019, 5, 1},  {2020, 1, 1},   {1970, 1, 1},   {2061, 7, 4},
};

// The LC_TIME of the compiled locale `name`, or null.
locale_t LoadLocale(const std::string& dir, const std::string& name) {
    const char* old = std::getenv("LOCPATH");
    const std::string previous = old ? old : "";
    setenv("LOCPATH", dir.c_str(), 1);
    const locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (old) setenv("LOCPATH", previous.c_str(), 1);
    else unsetenv("LOCPATH");
    return locale;
}

// What strftime's %x writes in the compiled locale `name`.
std::string LocaleDate(const std::string& dir, const std::string& name, std::time_t when) {
    const locale_t locale = LoadLocale(dir, name);
    if (!locale) return "(locale " + name + " not loaded)";
    std::tm tm{};
    gmtime_r(&when, &tm);
    char buf[256];
    const size_t n = strftime_l(buf, sizeof buf, "%x", &tm, locale);
    freelocale(locale);
    return std::string(buf, n);
}

std::string LocaleDateFormat(const std::string& dir, const std::string& name) {
    const locale_t locale = LoadLocale(dir, name);
    if (!locale) return "(locale " + name + " not loaded)";
    const std::string format = nl_langinfo_l(D_FMT, locale);
    freelocale(locale);
    return format;
}

// <#date> shows what the locale's %x shows, for each day.
void ExpectDatesAsStrftime(const std::string& dir, const std::string& name) {
    SCOPED_TRACE(name);
    TTempDir work;
    WriteFile(work.Path("t.tpl"), "<#date>");
    for (const TDay& day : kDays) {
        const std::time_t when = Epoch(day);
        const auto r = RunCli({"expand", "t.tpl"},
                              {.Folder = work.Path(),
                               .Env = {"LOCPATH=" + dir, "LC_ALL=" + name,
                                       "SOURCE_DATE_EPOCH=" + std::to_string(when)}});
        ASSERT_EQ(r.Status, 0) << Describe(r);
        EXPECT_EQ(r.Out, LocaleDate(dir, name, when))
            << day.Year << "-" << day.Month << "-" << day.Day;
    }
}

struct TLocaleGroup {
    const char* name;
    std::vector<std::pair<const char*, const char*>> locales;  // source, charmap
};

// Split in groups, so each compiles in a few seconds; most of the time goes
// into loading the UTF-8 character map.
const TLocaleGroup kLocaleGroups[] = {
    {"Ordinary",
     {{"en_US", "UTF-8"}, {"de_DE", "UTF-8"}, {"de_DE", "ISO-8859-1"}, {"fr_FR", "UTF-8"},
      {"ja_JP", "UTF-8"}, {"ja_JP", "EUC-JP"}, {"ko_KR", "UTF-8"}}},
    {"MonthAndDayNames",
     {{"nb_NO", "UTF-8"}, {"en_HK", "UTF-8"}, {"en_PH", "UTF-8"}, {"ms_MY", "UTF-8"},
      {"ar_EG", "UTF-8"}, {"ar_SA", "UTF-8"}, {"is_IS", "UTF-8"}}},
    {"EightBitNamesAndLiteralText",
     {{"is_IS", "ISO-8859-1"}, {"zh_HK", "BIG5-HKSCS"}, {"zh_HK", "UTF-8"}, {"eu_ES", "UTF-8"},
      {"eu_ES", "ISO-8859-1"}, {"mt_MT", "UTF-8"}, {"kl_GL", "UTF-8"}, {"ps_AF", "UTF-8"},
      {"bg_BG", "UTF-8"}}},
    {"ErasAndTheLocalesOwnDigits",
     {{"th_TH", "UTF-8"}, {"th_TH", "TIS-620"}, {"lo_LA", "UTF-8"}, {"fa_IR", "UTF-8"},
      {"or_IN", "UTF-8"}, {"my_MM", "UTF-8"}, {"lzh_TW", "UTF-8"}, {"km_KH", "UTF-8"}}},
};

void PrintTo(const TLocaleGroup& group, std::ostream* out) {
    *out << group.name;
}

class CliLocaleTable : public ::testing::TestWithParam<TLocaleGroup> {};

// Names of months and days (abbreviated and full), blank-padded days, era
// years, the locale's own digits, literal text around the fields, and texts
// in 8-bit encodings other than UTF-8.
TEST_P(CliLocaleTable, RealLocalesShowWhatTheirPercentXShows) {
    TTempDir dir;
    const auto nameOf = [](const auto& locale) {
        return std::string(locale.first) + "." + locale.second;
    };
    // Only LC_TIME is taken from the real locale, which keeps the
    // compilation short; localedef crashes on a few (ja_JP) that way, and
    // those are compiled whole. All at once, as the machine allows.
    for (bool whole : {false, true}) {
        std::vector<pid_t> children;
        for (const auto& locale : GetParam().locales) {
            const std::string name = nameOf(locale);
            if (Compiled(dir.Path(), name)) continue;
            std::string source = locale.first;
            if (!whole) {
                source = dir.Path(name + ".src");
                WriteFile(source, std::string("LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                              "LC_TIME\ncopy \"") +
                                      locale.first + "\"\nEND LC_TIME\n");
            }
            children.push_back(StartCompile(dir.Path(), source, name, locale.second));
        }
        for (const pid_t child : children) waitpid(child, nullptr, 0);
    }
    for (const auto& locale : GetParam().locales) {
        const std::string name = nameOf(locale);
        ASSERT_TRUE(Compiled(dir.Path(), name))
            << "localedef cannot compile " << name << " from /usr/share/i18n/locales";
        ExpectDatesAsStrftime(dir.Path(), name);
    }
}

INSTANTIATE_TEST_SUITE_P(Glibc, CliLocaleTable, ::testing::ValuesIn(kLocaleGroups),
                         [](const auto& info) { return std::string(info.param.name); });

// ;"";"" ... for a localedef list.
std::string EmptyTexts(int count) {
    std::string texts;
    for (int i = 0; i < count; ++i) texts += ";\"\"";
    return texts;
}

// Every strftime form the date language takes, with its flags, in short
// formats: localedef corrupts its memory on a long one.
const char* const kEveryConstruct[] = {
    "%EC %Ey|%-Ey|%_Ey|%OC%Oy",
    "%Od.%Om.%Oy|%Oe|%-Od",
    "%e|%-e|%_d|%0e|%_m|%-m|%-d",
    "%C|%y|%Y|%D|%F|%_y",
    "%a %A %b %B %h|%%|d'm y",
};

TEST(CliLocaleDates, EveryConstructAgreesWithStrftime) {
    // Made-up locales: reigns that begin mid-year, an era whose years count
    // down and one that reaches back before year 1, numbers in words up to
    // twelve, names in Latin-1.
    const std::string head =
        "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\nLC_TIME\n"
        "abday \"s<U00F8>n\";\"man\";\"tir\";\"ons\";\"tor\";\"fre\";\"l<U00F8>r\"\n"
        "day \"s<U00F8>ndag\";\"mandag\";\"tirsdag\";\"onsdag\";\"torsdag\";\"fredag\";"
        "\"l<U00F8>rdag\"\n"
        "abmon \"jan\";\"feb\";\"mar\";\"apr\";\"mai\";\"jun\";\"jul\";\"aug\";\"sep\";\"okt\";"
        "\"nov\";\"des\"\n"
        "mon \"januar\";\"februar\";\"mars\";\"april\";\"mai\";\"juni\";\"juli\";\"august\";"
        "\"september\";\"oktober\";\"november\";\"desember\"\n"
        "era \"-:100:2050/01/01:2149/12/31:Down:%EC %Ey\";\"+:2:2020/01/01:2049/12/31:Reiwa:%EC %Ey\";\"+:1:2019/05/01:2019/12/31:Reiwa:%EC 1\";"
        "\"+:2:1990/01/01:2019/04/30:Heisei:%EC %Ey\";\"+:1:1989/01/08:1989/12/31:Heisei:%EC 1\";"
        "\"+:2:1927/01/01:1989/01/07:Showa:%EC %Ey\";\"+:1:1926/12/25:1926/12/31:Showa:%EC 1\";"
        "\"+:1:-543/01/01:1926/12/24:BE:%EC %Ey\"\n"
        // localedef reads alt_digits only as 100 texts; the empty ones
        // leave those numbers in plain digits.
        "alt_digits \"zero\";\"one\";\"two\";\"three\";\"four\";\"five\";\"six\";\"seven\";"
        "\"eight\";\"nine\";\"ten\";\"eleven\";\"twelve\"" + EmptyTexts(87) + "\n"
        "t_fmt \"%T\"\nam_pm \"\";\"\"\nt_fmt_ampm \"\"\nd_t_fmt \"%c\"\n";
    TTempDir dir;
    std::vector<std::pair<std::string, const char*>> locales;  // name, format
    std::vector<pid_t> children;
    for (size_t i = 0; i < std::size(kEveryConstruct); ++i) {
        const std::string source = dir.Path("xx" + std::to_string(i) + ".src");
        WriteFile(source, head + "d_fmt \"" + kEveryConstruct[i] + "\"\nEND LC_TIME\n");
        for (const char* charmap : {"UTF-8", "ISO-8859-1"}) {
            const std::string name = "xx_X" + std::to_string(i) + "." + charmap;
            children.push_back(StartCompile(dir.Path(), source, name, charmap));
            locales.emplace_back(name, kEveryConstruct[i]);
        }
    }
    for (const pid_t child : children) waitpid(child, nullptr, 0);
    for (const auto& [name, format] : locales) {
        ASSERT_TRUE(Compiled(dir.Path(), name)) << name;
        // localedef puts in a default for a format it cannot read.
        ASSERT_EQ(LocaleDateFormat(dir.Path(), name), format);
        ExpectDatesAsStrftime(dir.Path(), name);
    }
}

}  // namespace
