#include "System.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "Environment.h"

namespace cli {

namespace {

std::string SystemError(int err) { return std::strerror(err); }

std::string Langinfo(nl_item item) {
    const char* s = nl_langinfo(item);
    return s ? s : "";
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
    struct stat st {};
    std::string reason = "it is held open for writing by another program";
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) reason = "it is a folder";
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
    return info;
}

classgen::TRegionalSettings UserRegionalSettings() {
    return RegionalFromLanginfo(LanginfoFromEnvironment());
}

}  // namespace cli
