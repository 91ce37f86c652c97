// The application object: its title, its icon and its default error display.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <string>
#include <string_view>

// The title for an executable: its file name without the folder, cut before
// the first ".", the first character as it stands and the rest in lower case
// ("C:/Tools/MYTOOL.EXE" gives "Mytool").
QString TitleFromExecutable(const QString& executablePath);

// This program's title, from its own executable.
QString ApplicationTitle();

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // Every event runs here; an exception that leaves its handler is shown
    // in the error box and the program goes on with the next event.
    bool notify(QObject* receiver, QEvent* event) override;

    // The modal error box: the message with its final ".", the application
    // title as caption, the error icon and one OK.
    static void ShowException(const std::exception& error, QWidget* owner);
};
