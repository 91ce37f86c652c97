// Where the Help message and the picture send the user: the build's settings
// (form::HelpSiteName, form::ConfiguredHelpAddress) and the guide's place.
#pragma once

#include <QString>
#include <QUrl>

// The web site named in the Help message.
QString HelpSiteName();

// The address the picture opens: `configured` when it is not empty, else the
// user guide shipped with the program in `programDir`, looked for beside the
// program (a build tree) and then where it is installed, share/help/C/morvane
// relative to the program's folder.
QUrl HelpAddress(const QString& configured, const QString& programDir);

// HelpAddress for this build's setting and this program's folder.
QUrl HelpAddress();

// The guide shipped with this program, whatever address the build set.
QUrl GuideAddress();
