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

TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt) {
    struct TCase {
        std::string message;
        std::string shown;
    };
    const TCase cases[] = {
        {"Cannot open file Morvane.h", "Cannot open file Morvane.h."},
        {"I/O error 32", "I/O error 32."},
        {"Ends with a stop.", "Ends with a stop."},
        {"Shouted!", "Shouted!"},
        {"(aside)", "(aside)"},
        {"trailing blank ", "trailing blank "},
        {"dash-", "dash-"},               // "-" is below "."
        {"slash/", "slash/."},            // "/" is the next code above "."
        {"caf\xC3\xA9", "caf\xC3\xA9."},  // a byte above 127
        {"", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}
