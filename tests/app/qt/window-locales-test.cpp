// The window writes the same <#date> and <#time> as morvane-cli for the same
// user: both read the POSIX locale (LC_ALL, LC_TIME, LANG), the window anew at
// each generation. One window generates in each locale in turn; morvane-cli
// generates from the same templates at the same moment (SOURCE_DATE_EPOCH).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QFile>
#include <QTest>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CliRun.h"
#include "LocaleCompile.h"
#include "MainForm.h"
#include "TestFiles.h"
#include "WindowTest.h"

namespace {

// Sets an environment variable for its lifetime.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
        std::setlocale(LC_TIME, "");
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Locales from the system's sources, compiled for the test: the order of
// day, month and year, their separators, two-digit and four-digit years, a
// 12-hour clock with its marker after or (in Korean, not in ASCII) before the
// time, a time separator other than ":", and a Buddhist-era year.
const char* const kCompiled[] = {"de_DE", "en_US", "fi_FI", "ko_KR", "th_TH"};

TEST(WindowLocales, DatesAndTimesAreMorvaneClisInEachLocale) {
    testfiles::TTempDir locales;
    // Only LC_TIME from the real locale keeps the compilation short;
    // localedef crashes on a few that way, which are then compiled whole.
    for (const bool whole : {false, true}) {
        std::vector<pid_t> children;
        for (const char* locale : kCompiled) {
            const std::string name = std::string(locale) + ".UTF-8";
            if (localetest::Compiled(locales.Path(), name)) continue;
            std::string source = locale;
            if (!whole) {
                source = locales.Path(name + ".src");
                testfiles::WriteFile(source, std::string("LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                                         "LC_TIME\ncopy \"") +
                                                 locale + "\"\nEND LC_TIME\n");
            }
            children.push_back(localetest::StartCompile(locales.Path(), source, name, "UTF-8"));
        }
        for (const pid_t child : children) waitpid(child, nullptr, 0);
    }
    std::vector<std::string> names = {"C.UTF-8"};  // built into the C library
    for (const char* locale : kCompiled) {
        names.push_back(std::string(locale) + ".UTF-8");
        ASSERT_TRUE(localetest::Compiled(locales.Path(), names.back()))
            << "localedef cannot compile " << names.back();
    }

    TScratchFolder folder;
    WriteFile("Morvane.h", "<#date> <#time>");
    WriteFile("Morvane.c", "<#time>, <#date>");
    TForm1 form;
    form.EditClass->setText("Stack");
    const TScopedEnv path("LOCPATH", locales.Path());
    // 15 December 2026, in the morning and in the evening.
    for (const int hour : {9, 21}) {
        std::tm when{};
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = 15;
        when.tm_hour = hour;
        when.tm_min = 7;
        when.tm_sec = 4;
        const std::time_t epoch = timegm(&when);
        form.Clock = [hour] { return classgen::TLocalTime{2026, 12, 15, hour, 7, 4}; };
        std::set<std::string> shown;
        for (const std::string& name : names) {
            SCOPED_TRACE(name + " at " + std::to_string(hour));
            QFile::remove("Stack.hpp");
            QFile::remove("Stack.cpp");
            {
                const TScopedEnv all("LC_ALL", name);
                QTest::mouseClick(form.btnGenerate, Qt::LeftButton);
            }
            const std::optional<std::string> header = ReadFile("Stack.hpp");
            const std::optional<std::string> implementation = ReadFile("Stack.cpp");
            ASSERT_TRUE(header && implementation) << "the window wrote no files";

            const clitest::TRunResult cli = clitest::RunCli(
                {"generate", "Stack", "--yes"},
                {.Folder = folder.Path().toStdString(),
                 .Env = {"LOCPATH=" + locales.Path(), "LC_ALL=" + name,
                         "SOURCE_DATE_EPOCH=" + std::to_string(epoch)}});
            ASSERT_EQ(cli.Status, 0) << clitest::Describe(cli);
            EXPECT_EQ(*header, ReadFile("Stack.hpp"));
            EXPECT_EQ(*implementation, ReadFile("Stack.cpp"));
            shown.insert(*header);
        }
        // A locale that did not load would fall back to the C locale's
        // formats, for both programs alike: each must show its own.
        EXPECT_EQ(shown.size(), names.size());
    }
}

}  // namespace
