// The program's modal message boxes: the overwrite question, the Help
// message and the error box.
#pragma once

#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QString>

class QFontMetrics;
class QScreen;

// A QMessageBox laid out as the desktop's own boxes are: a line of the text
// wider than half the screen is wrapped at its blanks, and only such a line;
// the box stands centred on the screen of the window it speaks for, once it
// has its final size.
class TMessageBox : public QMessageBox {
    Q_OBJECT
public:
    // `owner` is the window the box speaks for; it may be null. The text is
    // shown as plain text.
    TMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* owner);

    // Shows a box with one OK button, which Enter and Escape press.
    static void Inform(Icon icon, const QString& caption, const QString& text, QWidget* owner);

    // Shows the box modally with the keyboard, then gives the keyboard back
    // to the owner; on a desktop without a window manager nothing else would.
    void Exec();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Wraps the text, fixes the box's size and centres it.
    void Fit();
    // Centres the box, drawn with `frame` around it, on the owner's screen.
    void Place(const QMargins& frame);
    QScreen* TargetScreen() const;

    QString message_;
    QPointer<QWidget> owner_;
    bool placed_ = false;
    bool frameKnown_ = false;  // the window manager has told its frame
    QMargins placedWith_;      // the frame the box was centred with
};

// The text with each line wider than `limit` pixels broken at blanks: as
// many words as fit stay on a line, a blank where it breaks is dropped, and
// a word wider than the limit keeps a line of its own, unbroken.
QString WrapAtBlanks(const QString& text, const QFontMetrics& metrics, int limit);
