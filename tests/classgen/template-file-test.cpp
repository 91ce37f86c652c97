// Reading a template from its file: the 4096-byte window and its line-length
// failure, the NUL rule, the order of failures, and opening the file.
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "ClassGen.h"
#include "Posix.h"
#include "Reference.h"
#include "TemplateFile.h"
#include "TestFiles.h"

using namespace std::string_literals;
using testfiles::TTempDir;
using testfiles::WriteFile;

namespace {

const classgen::TTemplateInputs kStack{"Stack", "", "T", false};

std::string ExpandFile(const std::string& path) {
    return classgen::ExpandTemplate(path, [](std::string_view name, std::string_view lineEnd) {
        return classgen::TagValue(name, kStack, {}, lineEnd);
    });
}

std::string Line(size_t length, char fill = 'x') { return std::string(length, fill); }

// Long texts are summed up so that a failure report stays readable.
std::string Ok(const std::string& text) {
    if (text.size() <= 64) return "ok:" + text;
    return "ok:" + std::to_string(text.size()) + " bytes, " +
           std::to_string(std::hash<std::string>{}(text));
}

// The outcome of expanding a file: its text, or the error kind and message.
std::string Outcome(const std::string& bytes) {
    TTempDir dir;
    WriteFile(dir.Path("t"), bytes);
    try {
        return Ok(ExpandFile(dir.Path("t")));
    } catch (const classgen::EParserError& e) {
        return "EParserError:"s + e.what();
    } catch (const classgen::EWebBrokerException& e) {
        return "EWebBrokerException:"s + e.what();
    } catch (const classgen::EConvertError& e) {
        return "EConvertError:"s + e.what();
    }
}

struct TWindowCase {
    const char* name;
    std::string bytes;
    std::string outcome;  // "ok" for success with the text unchanged, or the error
};

TEST(TemplateFile, WindowLimitsAreExact) {
    const std::string more = "more\nlines\n";
    const std::vector<TWindowCase> cases = {
        {"first line 4094 then LF", Line(4094) + "\n" + more, "ok"},
        {"first line 4095 then LF", Line(4095) + "\n" + more, "EParserError:Line too long on line 1"},
        {"one line of 4095, no LF", Line(4095), "ok"},
        {"one line of 4096, no LF", Line(4096), "EParserError:Line too long on line 1"},
        {"4095 + LF is the whole file", Line(4095) + "\n", "EParserError:Line too long on line 1"},
        {"4094 + LF is the whole file", Line(4094) + "\n", "ok"},
        {"empty line then 4094", "\n" + Line(4094) + "\n" + more, "EParserError:Line too long on line 1"},
        {"empty line then 4093", "\n" + Line(4093) + "\n" + more, "ok"},
        {"CR LF: 4093 before CR", Line(4093) + "\r\n" + more, "ok"},
        {"CR LF: 4094 before CR", Line(4094) + "\r\n" + more, "EParserError:Line too long on line 1"},
        {"long line in the second window", Line(100) + "\n" + Line(4000) + "\n" + Line(4095) + "\n",
         "EParserError:Line too long on line 3"},
        {"second window starts at an empty line",
         Line(4094) + "\n\n" + Line(4094) + "\n", "EParserError:Line too long on line 2"},
        {"second window starts just after an empty line",
         Line(4093) + "\n\n" + Line(4094) + "\n", "ok"},
        {"many short lines", [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "line " + std::to_string(i) + "\r\n";
             return s;
         }(), "ok"},
        {"lines of 4093 never fail", Line(4093) + "\n" + Line(4093) + "\n" + Line(4093) + "\n" + Line(4093),
         "ok"},
        {"a tag whose body spans windows", "<#class " + Line(3000) + "\n" + Line(3000) + ">x",
         "ok:TStackx"},
    };
    for (const auto& c : cases) {
        const std::string expected = c.outcome == "ok" ? Ok(c.bytes) : c.outcome;
        EXPECT_EQ(Outcome(c.bytes), expected) << c.name;
    }
}

TEST(TemplateFile, NulEndsTheTemplateAfterOneMoreWindow) {
    const std::vector<TWindowCase> cases = {
        {"text after NUL is dropped", "<#include>\0<#class>"s, "ok:Stack"},
        {"long line after a NUL far from it", "a\n\0"s + Line(10) + "\n" + Line(5000), "ok:a\n"},
        // The window from the NUL holds 4096 bytes without an LF at 1..4094.
        {"NUL starts a window without LF", "a\n\0"s + Line(5000), "EParserError:Line too long on line 2"},
        {"NUL window with an LF passes", "a\n\0"s + Line(4000) + "\n" + Line(2000), "ok:a\n"},
        // Exactly 4096 bytes from the NUL on: a full window, so it is tested.
        {"NUL and 4095 bytes without LF", "a\n\0"s + Line(4095), "EParserError:Line too long on line 2"},
        {"NUL and 4095 bytes with an LF at 4094", "a\n\0"s + Line(4093) + "\nx", "ok:a\n"},
        {"NUL in a tag: window first", "<#x %zz\n\0"s + Line(5000),
         "EParserError:Line too long on line 2"},
        {"NUL in a tag with a good window", "<#x %zz\n\0"s + "tail",
         "EConvertError:Invalid URL encoded character (%zz) at position 1"},
        {"NUL within the reach of a long line", Line(100) + '\0' + Line(5000),
         "EParserError:Line too long on line 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Outcome(c.bytes), c.outcome) << c.name;
}

TEST(TemplateFile, FailuresComeInTheOrderOfTheFile) {
    const std::string badTag = "<#body 50%>\n";
    const std::vector<TWindowCase> cases = {
        {"faulty tag, then long line", badTag + Line(5000) + "\n",
         "EWebBrokerException:Error decoding URL style (%XX) encoded string at position 3"},
        {"long line, then faulty tag", Line(5000) + "\n" + badTag, "EParserError:Line too long on line 1"},
        {"faulty tag closing in a window that fails", Line(10) + "\n<#x 5%\n" + Line(5000) + ">",
         "EParserError:Line too long on line 3"},
        {"unclosed faulty tag before a long line", "<#x 5%\n" + Line(5000),
         "EParserError:Line too long on line 2"},
        {"faulty tag closing just before a failing window",
         Line(4000) + "<#x %4g>\n" + Line(5000),
         "EConvertError:Invalid URL encoded character (%4g) at position 1"},
        {"faulty tag closing on the first byte of a failing window",
         Line(4000) + "<#x %4g\n" + Line(5000) + ">",
         "EParserError:Line too long on line 2"},
        {"faulty tag closing on the first byte of a good window",
         Line(4094) + "\n<#x %4g>\n" + Line(5000),
         "EConvertError:Invalid URL encoded character (%4g) at position 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Outcome(c.bytes), c.outcome) << c.name;
}

TEST(TemplateFile, MatchesTheInMemoryFaultFinder) {
    const std::vector<std::string> inputs = {
        Line(4095) + "\n", Line(4094) + "\n" + Line(4095) + "\n", "\n\n" + Line(4094) + "\n" + Line(9000),
        "x\n\0"s + Line(4096), Line(2000) + "\n" + Line(2000) + "\n" + Line(4094) + "\n",
    };
    for (const auto& bytes : inputs) {
        const auto fault = reference::FindWindowFault(bytes);
        const std::string outcome = Outcome(bytes);
        if (fault)
            EXPECT_EQ(outcome, "EParserError:Line too long on line " + std::to_string(fault->Line));
        else
            EXPECT_EQ(outcome.substr(0, 3), "ok:") << outcome;
    }
}

TEST(TemplateFile, CannotOpenNamesTheFileAsPassed) {
    TTempDir dir;
    testfiles::TWorkIn in(dir.Path());
    mkdir("Folder.h", 0755);
    for (const std::string name : {"Morvane.h", "Folder.h", "no/such/dir/Morvane.c"}) {
        try {
            ExpandFile(name);
            ADD_FAILURE() << name;
        } catch (const classgen::EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + name);
        }
    }
}

TEST(TemplateFile, FileHeldForWritingCannotBeOpened) {
    TTempDir dir;
    WriteFile(dir.Path("Morvane.h"), "<#class>");
    // Another process holds it exclusively, as a writer would.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(dir.Path("Morvane.h").c_str(), O_RDWR);
        flock(fd, LOCK_EX);
        char c = 'x';
        (void)!write(p[1], &c, 1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(p[0], &c, 1), 1);
    EXPECT_THROW(ExpandFile(dir.Path("Morvane.h")), classgen::EFOpenError);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(p[0]);
    close(p[1]);
    EXPECT_EQ(ExpandFile(dir.Path("Morvane.h")), "TStack");
}

TEST(TemplateFile, ReadErrorCountsAsEndAndFileIsClosedOnEveryPath) {
    TTempDir dir;
    WriteFile(dir.Path("ok"), "<#include> " + Line(5000));
    WriteFile(dir.Path("bad"), "<#include 5%>");
    auto& ops = platform::Posix();
    const auto saved = ops;
    static int opened, closed, reads;
    opened = closed = reads = 0;
    ops.Open = [](const char* p, int f, mode_t m) {
        const int fd = platform::RealPosix().Open(p, f, m);
        if (fd >= 0) ++opened;
        return fd;
    };
    ops.Close = [](int fd) { ++closed; return platform::RealPosix().Close(fd); };
    ops.Read = [](int fd, void* buf, size_t n) -> ssize_t {
        if (++reads > 1) { errno = EIO; return -1; }
        return platform::RealPosix().Read(fd, buf, n < 20 ? n : 20);
    };
    EXPECT_EQ(ExpandFile(dir.Path("ok")), "Stack xxxxxxxxx");
    reads = 0;
    EXPECT_THROW(ExpandFile(dir.Path("bad")), classgen::EWebBrokerException);
    ops = saved;
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 2);
}

}  // namespace
