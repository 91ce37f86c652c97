// The Qt application object: the title from the executable's name, the
// options that are Qt's, the icon, and the error box for what a handler throws.
#include "Application.h"

#include "FormRules.h"
#include "MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <array>

QString TitleFromExecutable(const QString& executablePath) {
    const auto lower = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
    };
    return QString::fromStdString(form::TitleFromExecutable(executablePath.toStdString(), lower));
}

QString ApplicationTitle() {
    return TitleFromExecutable(QCoreApplication::applicationFilePath());
}

namespace {

// QGuiApplication's, QApplication's and the X11 platform's options.
constexpr std::array<form::TToolkitOption, 21> kQtOptions{{
    {"-platform", true},  {"-platformpluginpath", true}, {"-platformtheme", true},
    {"-plugin", true},    {"-qwindowgeometry", true},    {"-qwindowicon", true},
    {"-qwindowtitle", true}, {"-reverse", false},        {"-session", true},
    {"-style", true},     {"-stylesheet", true},         {"-widgetcount", false},
    {"-display", true},   {"-geometry", true},           {"-title", true},
    {"-name", true},      {"-visual", true},             {"-ncols", true},
    {"-cmap", false},     {"-nograb", false},            {"-dograb", false},
}};

// The program's icon, drawn for these sizes (scripts/make-icons) like the
// icon the desktop shows for its menu entry.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        // Read as PNG without guessing, which would load every image plugin.
        QImageReader reader(QStringLiteral(":/icons/morvane-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace

std::span<const form::TToolkitOption> QtOptions() {
    return kQtOptions;
}

const std::string_view kQtOptionsHelp =
    "Qt's own options, such as -style NAME and -platform NAME, are passed to Qt.";

TQtArguments::TQtArguments(const char* program, const std::vector<std::string>& options)
    : Count(static_cast<int>(options.size()) + 1), words_(options) {
    words_.insert(words_.begin(), program ? program : "");
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The name reaches the desktop (window class, taskbar grouping); the
    // display name stays unset so window captions are not extended.
    setApplicationName(ApplicationTitle());
    // The desktop entry's name, so docks match the window with its entry.
    setDesktopFileName(QStringLiteral(MORVANE_APP_ID));
    // The window carries the same picture as the menu entry's icon; asking
    // the icon theme for it would cost a search through the theme's folders
    // at every start.
    setWindowIcon(ProgramIcon());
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

std::optional<std::string> ChooseStartFolder() {
    // The static dialog is the desktop's own where it has one (GTK, KDE, the
    // portal in a sandbox).
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, QString::fromUtf8(form::kChooseFolderCaption.data(),
                                   static_cast<qsizetype>(form::kChooseFolderCaption.size())),
        QDir::homePath(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}
