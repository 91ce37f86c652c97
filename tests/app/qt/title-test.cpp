// The application title, taken from the executable's name.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "Application.h"

TEST(ApplicationTitle, ComesFromTheExecutableName) {
    struct TCase {
        const char* path;
        const char* title;
    };
    const TCase cases[] = {
        {"C:\\Tools\\MYTOOL.EXE", "Mytool"},
        {"/usr/local/bin/Morvane", "Morvane"},
        {"/usr/local/bin/morvane", "morvane"},  // the first character stays as it is
        {"/opt/x.y/bin/MORVANE.bin.old",
         "Morvane"},  // cut at the name's first dot, not the folder's
        {"Tool", "Tool"},
        {"/home/u/.hidden", ""},
        {"C:/Program Files/ÉDITEUR.EXE", "Éditeur"},
        {"/bin/a", "a"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TitleFromExecutable(QString::fromUtf8(c.path)), QString::fromUtf8(c.title))
            << c.path;
}
