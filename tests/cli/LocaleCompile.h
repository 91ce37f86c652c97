// Compiles locales for tests with localedef, into a folder of the test's
// own, so the tests need no installed locales.
#pragma once

#include <sys/types.h>

#include <string>

namespace localetest {

// Starts localedef compiling the locale source `source` (a path, or a name
// from /usr/share/i18n/locales) with `charmap` into dir/name; its warnings
// about categories left out are dropped.
pid_t StartCompile(const std::string& dir, const std::string& source, const std::string& name,
                   const std::string& charmap);

// Whether dir/name holds a compiled LC_TIME.
bool Compiled(const std::string& dir, const std::string& name);

// Compiles and waits.
bool Compile(const std::string& dir, const std::string& source, const std::string& name,
             const std::string& charmap = "UTF-8");

}  // namespace localetest
