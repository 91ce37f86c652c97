// What LocaleCompile.h declares.
#include "LocaleCompile.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFiles.h"

namespace localetest {

pid_t StartCompile(const std::string& dir, const std::string& source, const std::string& name,
                   const std::string& charmap) {
    const pid_t pid = fork();
    if (pid == 0) {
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
    return testfiles::Exists(dir + "/" + name + "/LC_TIME");
}

bool Compile(const std::string& dir, const std::string& source, const std::string& name,
             const std::string& charmap) {
    waitpid(StartCompile(dir, source, name, charmap), nullptr, 0);
    return Compiled(dir, name);
}

}  // namespace localetest
