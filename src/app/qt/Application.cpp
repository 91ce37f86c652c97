#include "Application.h"

#include "FormRules.h"
#include "MessageBox.h"

#include <QIcon>

QString TitleFromExecutable(const QString& executablePath) {
    const auto lower = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
    };
    return QString::fromStdString(form::TitleFromExecutable(executablePath.toStdString(), lower));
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
                        QString::fromLocal8Bit(form::ErrorText(error.what())), owner);
}
