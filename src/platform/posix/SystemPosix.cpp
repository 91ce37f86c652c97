// What the programs need of POSIX beyond the platform seam (System.h):
// error texts, folders, the terminal, and the locale's regional formats.
#include "System.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <ctime>
#include <string_view>
#include <vector>

#include "Langinfo.h"

namespace platform {

namespace {

std::string SystemError(int err) { return std::strerror(err); }

std::string Langinfo(nl_item item) {
    const char* s = nl_langinfo(item);
    return s ? s : "";
}

// The texts of a list item: NUL-separated, ending at an empty one. An item
// that uses ";" between its texts, as a locale source does, is split too.
std::vector<std::string> LanginfoList(nl_item item) {
    std::vector<std::string> list;
    const char* s = nl_langinfo(item);
    for (int n = 0; s && *s && n < 100; ++n) {
        std::string_view text(s);
        for (size_t semi; (semi = text.find(';')) != std::string_view::npos; text.remove_prefix(semi + 1))
            list.emplace_back(text.substr(0, semi));
        list.emplace_back(text);
        s += std::strlen(s) + 1;
    }
    return list;
}

// How %Od writes the numbers 0 to 99; empty where it uses plain digits.
std::vector<std::string> AltDigits() {
    std::vector<std::string> digits;
    std::tm tm{};
    char alt[64];
    char plain[64];
    for (int n = 0; n < 100; ++n) {
        tm.tm_mday = n;
        const size_t altSize = std::strftime(alt, sizeof alt, "%Od", &tm);
        const size_t plainSize = std::strftime(plain, sizeof plain, "%d", &tm);
        const std::string_view a(alt, altSize);
        digits.emplace_back(a == std::string_view(plain, plainSize) ? std::string_view() : a);
    }
    while (!digits.empty() && digits.back().empty()) digits.pop_back();
    return digits;
}

}  // namespace

void UseBinaryOutput() {}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::string ChangeFolder(const std::string& folder) {
    return chdir(folder.c_str()) == 0 ? "" : SystemError(errno);
}

std::string OpenFailureReason(const std::string& name) {
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return SystemError(errno);
    struct stat st {}, out{};
    std::string reason = "it is held open for writing by another program";
    const int outFlags = fcntl(STDOUT_FILENO, F_GETFL);
    if (fstat(fd, &st) != 0) reason = SystemError(errno);
    else if (S_ISDIR(st.st_mode)) reason = "it is a folder";
    else if (!S_ISREG(st.st_mode)) reason = "it is not a regular file";
    else if (outFlags >= 0 && (outFlags & O_ACCMODE) != O_RDONLY && fstat(STDOUT_FILENO, &out) == 0 &&
             out.st_dev == st.st_dev && out.st_ino == st.st_ino)
        reason = "it is also standard output (input file is output file)";
    close(fd);
    return reason;
}

TLanginfo LanginfoFromEnvironment() {
    // A locale that is not installed leaves LC_TIME at "C", as for any program.
    std::setlocale(LC_TIME, "");
    TLanginfo info;
    info.DateFormat = Langinfo(D_FMT);
    info.TimeFormat = Langinfo(T_FMT);
    info.TimeFormatAmPm = Langinfo(T_FMT_AMPM);
    info.AmText = Langinfo(AM_STR);
    info.PmText = Langinfo(PM_STR);
    for (int i = 0; i < 12; ++i) {
        info.ShortMonthNames[i] = Langinfo(static_cast<nl_item>(ABMON_1 + i));
        info.MonthNames[i] = Langinfo(static_cast<nl_item>(MON_1 + i));
    }
    for (int i = 0; i < 7; ++i) {
        info.ShortDayNames[i] = Langinfo(static_cast<nl_item>(ABDAY_1 + i));
        info.DayNames[i] = Langinfo(static_cast<nl_item>(DAY_1 + i));
    }
    info.Eras = LanginfoList(ERA);
    info.AltDigits = AltDigits();
    return info;
}

std::string ProgramFolder() {
    // Linux names the running program here.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("cannot find the program's own folder: " + ec.message());
    return self.parent_path().string();
}

classgen::TRegionalSettings UserRegionalSettings() {
    return RegionalFromLanginfo(LanginfoFromEnvironment());
}

}  // namespace platform
