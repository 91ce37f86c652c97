#include "Application.h"

#include "Errors.h"
#include "MessageBox.h"

#include <QIcon>

#include <algorithm>

QString TitleFromExecutable(const QString& executablePath) {
    // Qt hands over "/"-separated paths; a native Windows path uses "\".
    const qsizetype slash =
        std::max(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    QString name = executablePath.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() {
    return TitleFromExecutable(QCoreApplication::applicationFilePath());
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The name reaches the desktop (window class, taskbar grouping); the
    // display name stays unset so window captions are not extended.
    setApplicationName(ApplicationTitle());
    // The desktop entry's name, so docks match the window with its entry.
    setDesktopFileName(QStringLiteral(MORVANE_APP_ID));
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/morvane-%1.png").arg(size), QSize(size, size));
    // The icon theme's copy when the program is installed, else the built-in one.
    setWindowIcon(QIcon::fromTheme(QStringLiteral(MORVANE_APP_ID), icon));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        QWidget* owner =
            receiver->isWidgetType() ? static_cast<QWidget*>(receiver)->window() : activeWindow();
        ShowException(error, owner);
        return true;
    }
}

void TApplication::ShowException(const std::exception& error, QWidget* owner) {
    TMessageBox::Inform(QMessageBox::Critical, ApplicationTitle(),
                        QString::fromLocal8Bit(classgen::WithFinalPeriod(error.what())), owner);
}
