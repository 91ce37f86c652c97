// The application object: its title, its icon and its default error display;
// and what the program hands to Qt of its command line.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"

// The title for an executable: its file name without the folder, cut before
// the first ".", the first character as it stands and the rest in lower case
// ("C:/Tools/MYTOOL.EXE" gives "Mytool").
QString TitleFromExecutable(const QString& executablePath);

// This program's title, from its own executable.
QString ApplicationTitle();

// The options every Qt program takes ("-style NAME", "-reverse" ...), and
// the help's paragraph on them.
std::span<const form::TToolkitOption> QtOptions();
extern const std::string_view kQtOptionsHelp;

// The argument vector Qt gets: the program's name and Qt's own options,
// nothing of the folder (Qt would take a folder named "-reverse" for its
// option, "--" or not).
class TQtArguments {
public:
    TQtArguments(const char* program, const std::vector<std::string>& options);
    int Count;
    char** Values() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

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

// The desktop's folder chooser, opened in the home folder: the folder the
// user chose (UTF-8), or no value when cancelled.
std::optional<std::string> ChooseStartFolder();
