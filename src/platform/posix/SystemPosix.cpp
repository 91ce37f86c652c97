// What the programs need of POSIX beyond the platform seam (System.h):
// error texts, folders, the terminal, and the locale's regional formats.
#include "System.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <ctime>
#include <string>
#include <type_traits>

#include "Langinfo.h"
#include "Posix.h"

namespace platform {

namespace {

std::string SystemError(int err) { return std::strerror(err); }

std::string Langinfo(nl_item item) {
    const char* s = nl_langinfo(item);
    return s ? s : "";
}

// The short date as the locale's %x writes it; "" where it writes nothing.
std::string LocaleShortDate(const classgen::TLocalTime& t, locale_t locale) {
    std::tm tm{};
    tm.tm_year = t.Year - 1900;
    tm.tm_mon = t.Month - 1;
    tm.tm_mday = t.Day;
    tm.tm_hour = t.Hour;
    tm.tm_min = t.Minute;
    tm.tm_sec = t.Second;
    timegm(&tm);  // the weekday and the day of the year, for names and week-based years
    std::string text(256, '\0');
    for (;;) {
        const size_t n = locale ? strftime_l(text.data(), text.size(), "%x", &tm, locale)
                                : std::strftime(text.data(), text.size(), "%x", &tm);
        if (n > 0 || text.size() >= 4096) {
            text.resize(n);
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

void UseBinaryOutput() {}

bool StandardInputIsTerminal() { return Posix().Isatty(STDIN_FILENO) == 1; }

std::string ChangeFolder(const std::string& folder) {
    return Posix().Chdir(folder.c_str()) == 0 ? "" : SystemError(errno);
}

std::string OpenFailureReason(const std::string& name) {
    const int fd = Posix().Open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) return SystemError(errno);
    struct stat st {}, out{};
    std::string reason = "it is held open for writing by another program";
    const int outFlags = Posix().Fcntl(STDOUT_FILENO, F_GETFL, 0);
    if (Posix().Fstat(fd, &st) != 0) reason = SystemError(errno);
    else if (S_ISDIR(st.st_mode)) reason = "it is a folder";
    else if (!S_ISREG(st.st_mode)) reason = "it is not a regular file";
    else if (outFlags >= 0 && (outFlags & O_ACCMODE) != O_RDONLY && Posix().Fstat(STDOUT_FILENO, &out) == 0 &&
             out.st_dev == st.st_dev && out.st_ino == st.st_ino)
        reason = "it is also standard output (input file is output file)";
    Posix().Close(fd);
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
    return info;
}

std::string ProgramFolder() {
    // Linux names the running program here.
    std::string self(256, '\0');
    for (;;) {
        const ssize_t n = Posix().Readlink("/proc/self/exe", self.data(), self.size());
        if (n < 0) throw std::runtime_error("cannot find the program's own folder: " + SystemError(errno));
        if (static_cast<size_t>(n) < self.size()) {
            self.resize(static_cast<size_t>(n));
            return std::filesystem::path(self).parent_path().string();
        }
        self.resize(self.size() * 2);  // perhaps cut short: ask again with more room
    }
}

classgen::TRegionalSettings UserRegionalSettings() {
    const TLanginfo info = LanginfoFromEnvironment();
    // The date keeps the locale read now, whatever LC_TIME becomes later;
    // without a copy it follows the program's locale.
    const std::shared_ptr<std::remove_pointer_t<locale_t>> locale(duplocale(LC_GLOBAL_LOCALE), [](locale_t l) {
        if (l) freelocale(l);
    });
    return RegionalFromLanginfo(info, [locale](const classgen::TLocalTime& t) {
        return LocaleShortDate(t, locale.get());
    });
}

}  // namespace platform
