// The help settings as Qt types, and where the guide stands on Linux: beside
// the program in a build tree, else in the installed help folder.
#include "HelpSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "FormRules.h"
#include "SiteConfig.h"

QString HelpSiteName() {
    return QString::fromStdString(form::HelpSiteName());
}

QUrl HelpAddress(const QString& configured, const QString& programDir) {
    if (!configured.isEmpty()) return QUrl::fromUserInput(configured);
    const QDir dir(programDir);
    const QString besideProgram = dir.filePath(QStringLiteral("guide.html"));
    const QString installed = QDir::cleanPath(
        dir.filePath(QString::fromUtf8(MORVANE_GUIDE_FROM_BINDIR) + QStringLiteral("/guide.html")));
    for (const QString& path : {besideProgram, installed}) {
        if (QFileInfo(path).isFile()) return QUrl::fromLocalFile(path);
    }
    // Nothing to show; opening fails quietly like any other address.
    return QUrl::fromLocalFile(besideProgram);
}

QUrl HelpAddress() {
    return HelpAddress(QString::fromStdString(form::ConfiguredHelpAddress()), QCoreApplication::applicationDirPath());
}

QUrl GuideAddress() {
    return HelpAddress(QString(), QCoreApplication::applicationDirPath());
}
