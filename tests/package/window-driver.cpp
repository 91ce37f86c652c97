// Drives a real, built or installed window program from inside, for tests
// that start the program itself. Preloaded into it (LD_PRELOAD), it runs
// once the application object exists and then, on the program's own event
// loop: reports and dismisses every message box; answers the folder chooser
// with the folder in MORVANE_DRIVER_CHOOSE ("cancel", or unset, cancels);
// types a class name into the window and presses Generate; clicks the
// picture and reports the address it opens; and closes the window. Each
// finding is a line "key: value" in the file named by MORVANE_DRIVER_REPORT;
// without that variable the driver does nothing.
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

void Report(const QString& key, const QString& value) {
    QFile file(qEnvironmentVariable("MORVANE_DRIVER_REPORT"));
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write((key + ": " + value + "\n").toUtf8());
}

class TDriver : public QObject {
    Q_OBJECT
public:
    TDriver() : QObject(qApp) {
        connect(&poll_, &QTimer::timeout, this, &TDriver::Poll);
        poll_.start(50);
        // A program that never shows what the test waits for must not hang it.
        QTimer::singleShot(30000, this, [] {
            Report("timeout", "the driver gave up");
            QCoreApplication::exit(3);
        });
    }

public slots:
    void OpenUrl(const QUrl& url) {
        Report("help", url.toLocalFile());
        Report("help-exists", QFileInfo(url.toLocalFile()).isFile() ? "yes" : "no");
    }

private:
    void Poll() {
        // A box may open while the window is being driven (the timer runs
        // in the box's own loop), so boxes are handled first.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible()) continue;
            // A long text is shown wrapped at blanks; the report takes it whole.
            Report("box", box->windowTitle() + " | " + QString(box->text()).replace(u'\n', u' '));
            if (QAbstractButton* button = box->escapeButton()) button->click();
            else box->reject();
            return;
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<QFileDialog*>(widget);
            if (!chooser || !chooser->isVisible()) continue;
            Answer(chooser);
            return;
        }
        if (driven_) return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "TForm1" && window->isVisible()) {
                driven_ = true;
                // Queued, so this timer is free to answer the boxes that
                // Generate may open (Qt does not re-enter a timer's handler).
                QMetaObject::invokeMethod(this, [this, window] { Drive(window); }, Qt::QueuedConnection);
                return;
            }
        }
    }

    // Types the folder into the chooser's name field and chooses it, or
    // cancels.
    void Answer(QFileDialog* chooser) {
        Report("chooser", chooser->windowTitle());
        Report("chooser-start", chooser->directory().absolutePath());
        const QString folder = qEnvironmentVariable("MORVANE_DRIVER_CHOOSE", "cancel");
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = chooser->findChild<QDialogButtonBox*>("buttonBox");
        if (folder == "cancel" || !name || !buttons) {
            chooser->reject();
            return;
        }
        name->setText(folder);
        buttons->button(QDialogButtonBox::Open)->click();
    }

    // Whether the window shows the icon theme's picture for the desktop
    // entry's icon name, at every size it carries.
    static QString SameAsTheme(const QIcon& icon) {
        const QIcon theme = QIcon::fromTheme(QGuiApplication::desktopFileName());
        if (theme.isNull() || icon.availableSizes().isEmpty()) return "no";
        for (const QSize& size : icon.availableSizes()) {
            const auto pixels = [size](const QIcon& i) {
                return i.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            };
            if (pixels(icon) != pixels(theme)) return "no";
        }
        return "yes";
    }

    void Drive(QWidget* window) {
        Report("window", window->windowTitle());
        Report("desktop-file", QGuiApplication::desktopFileName());
        Report("application", QCoreApplication::applicationName());
        Report("icon-as-theme", SameAsTheme(window->windowIcon()));
        Report("folder", QDir::currentPath());

        auto* edit = window->findChild<QLineEdit*>("EditClass");
        auto* generate = window->findChild<QPushButton*>("btnGenerate");
        auto* picture = window->findChild<QLabel*>("Image1");
        if (!edit || !generate || !picture) {
            Report("error", "the window's controls were not found");
            QCoreApplication::exit(4);
            return;
        }
        edit->setText(qEnvironmentVariable("MORVANE_DRIVER_CLASS", "Stack"));
        generate->click();

        QDesktopServices::setUrlHandler("file", this, "OpenUrl");
        const QPointF centre = QRectF(picture->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, picture->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, picture->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &press);
        QCoreApplication::sendEvent(picture, &release);
        QDesktopServices::unsetUrlHandler("file");

        Report("closing", "yes");
        window->close();
    }

    QTimer poll_;
    bool driven_ = false;
};

void Start() {
    if (qEnvironmentVariableIsEmpty("MORVANE_DRIVER_REPORT")) return;
    new TDriver;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)

#include "window-driver.moc"
