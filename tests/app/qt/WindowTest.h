// Helpers for driving the window in tests: a scratch current folder, files,
// and an answerer for the modal message boxes.
#pragma once

#include <QFont>
#include <QMessageBox>
#include <QRect>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Makes a fresh temporary folder the current folder for its lifetime.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
// The file's bytes, or no value when it does not exist.
std::optional<std::string> ReadFile(const std::string& path);

// What one message box showed.
struct TBoxSeen {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    QString DefaultButton;
    QString FocusedButton;
    // Where it stood, frame included, and how its text was laid out: the
    // lines as shown, their font, the width of the text's label and
    // whether the label wraps them further.
    QRect Frame;
    QStringList Lines;
    QFont Font;
    int LabelWidth = 0;
    bool LabelWraps = false;
};

// Answers the modal message boxes that open while it lives, in order, one
// answer per box, and records what each box showed. A box beyond the given
// answers is recorded and dismissed with Escape, so a test never hangs.
// Each box is answered once it has the keyboard; a box that does not get it
// within a generous number of event-loop passes fails the test.
// When answerers nest, the newest one answers.
class TBoxAnswerer {
public:
    using TAnswer = std::function<void(QMessageBox&)>;
    explicit TBoxAnswerer(std::vector<TAnswer> answers = {});
    ~TBoxAnswerer();
    TBoxAnswerer(const TBoxAnswerer&) = delete;
    TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;

    std::vector<TBoxSeen> Seen;

private:
    void Poll();

    std::deque<TAnswer> answers_;
    QTimer timer_;
    QPointer<QMessageBox> current_;
    int passesWithoutKeyboard_ = 0;
    TBoxAnswerer* outer_;
    static TBoxAnswerer* newest_;
};

// Receives the addresses handed to the desktop while it is registered for
// a scheme with QDesktopServices::setUrlHandler.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened << url; }
};

// Answers for TBoxAnswerer.
TBoxAnswerer::TAnswer PressKey(Qt::Key key);
TBoxAnswerer::TAnswer ClickButton(const QString& text);
TBoxAnswerer::TAnswer CloseBox();
