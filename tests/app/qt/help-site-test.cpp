// Where the Qt window finds its help: a configured web address first, then
// the guide beside the program, then the installed one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "HelpSite.h"
#include "SiteConfig.h"
#include "WindowTest.h"

namespace {

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(HelpAddress, ConfiguredAddressWins) {
    QTemporaryDir programDir;
    Touch(programDir.filePath("guide.html"));
    EXPECT_EQ(HelpAddress("https://example.org/morvane", programDir.path()),
              QUrl("https://example.org/morvane"));
}

TEST(HelpAddress, FindsTheGuideBesideTheProgramThenInstalled) {
    QTemporaryDir root;
    const QString bin = root.filePath("bin");
    const QString installed =
        QDir::cleanPath(bin + "/" + QString::fromUtf8(MORVANE_GUIDE_FROM_BINDIR) + "/guide.html");
    QDir().mkpath(bin);

    // Neither exists: the address still names the guide beside the program.
    EXPECT_EQ(HelpAddress("", bin), QUrl::fromLocalFile(bin + "/guide.html"));

    Touch(installed);
    EXPECT_EQ(HelpAddress("", bin), QUrl::fromLocalFile(installed));

    Touch(bin + "/guide.html");
    EXPECT_EQ(HelpAddress("", bin), QUrl::fromLocalFile(bin + "/guide.html"));
}

TEST(HelpAddress, TheBuiltProgramFindsTheShippedGuide) {
    const QUrl url = HelpAddress("", MORVANE_PROGRAM_DIR);
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_EQ(ReadFile(url.toLocalFile().toStdString()), ReadFile(MORVANE_GUIDE_SOURCE));
}
