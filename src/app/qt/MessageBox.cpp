// The program's message boxes in Qt: centred on the owner's screen, their
// lines wrapped at blanks by the shared rule.
#include "MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "FormRules.h"

QString WrapAtBlanks(const QString& text, const QFontMetrics& metrics, int limit) {
    const auto width = [&metrics](std::string_view utf8) {
        return metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    };
    return QString::fromStdString(form::WrapAtBlanks(text.toStdString(), width, limit));
}

TMessageBox::TMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* owner)
    : QMessageBox(icon, caption, text), message_(text), owner_(owner) {
    // No parent: the box belongs to no window and blocks them all; it
    // still opens on the screen of the one it speaks for.
    if (owner && owner->screen()) setScreen(owner->screen());
    setTextFormat(Qt::PlainText);
}

void TMessageBox::Inform(Icon icon, const QString& caption, const QString& text, QWidget* owner) {
    TMessageBox box(icon, caption, text, owner);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.Exec();
}

void TMessageBox::Exec() {
    // Both requests go to the window system directly: Qt counts a box as
    // active while its owner is, and the owner while the box is.
    const QPointer<QWidget> keyboardBack = owner_;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (windowHandle()) windowHandle()->requestActivate();
        },
        Qt::QueuedConnection);  // runs once the box is shown, inside its loop
    exec();
    if (keyboardBack && keyboardBack->isVisible() && keyboardBack->windowHandle())
        keyboardBack->windowHandle()->requestActivate();
}

void TMessageBox::showEvent(QShowEvent* event) {
    // QMessageBox sizes itself here, with a width limit of its own; the box
    // is placed before the window system shows it, so it never jumps.
    QMessageBox::showEvent(event);
    Fit();
}

void TMessageBox::changeEvent(QEvent* event) {
    QMessageBox::changeEvent(event);
    // QMessageBox sizes itself anew after a change of style or font.
    if (isVisible() && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        Fit();
}

QScreen* TMessageBox::TargetScreen() const {
    return owner_ && owner_->screen() ? owner_->screen() : screen();
}

void TMessageBox::Fit() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QScreen* screen = TargetScreen();
    if (!label || !screen || !layout()) return;

    label->setWordWrap(false);
    label->setText(WrapAtBlanks(message_, label->fontMetrics(), screen->geometry().width() / 2));
    layout()->invalidate();
    layout()->activate();
    // As wide as the lines, and as QMessageBox makes it, as the caption.
    const QFontMetrics titleMetrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int width = std::max(layout()->totalMinimumSize().width(),
                               std::min(titleMetrics.horizontalAdvance(windowTitle()) + 50,
                                        screen->availableGeometry().width()));
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalMinimumSize().height();
    const bool resized = size() != QSize(width, height);
    setFixedSize(width, height);
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    if (placed_ && !resized) return;  // where it stands, perhaps moved by the user

    // Before the window manager has framed the box its frame is unknown;
    // the one around the owner stands in until then.
    QMargins frame;
    if (frameKnown_ && windowHandle()) frame = windowHandle()->frameMargins();
    else if (owner_ && owner_->windowHandle()) frame = owner_->windowHandle()->frameMargins();
    Place(frame);
}

bool TMessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // QMessageBox sizes itself anew at each layout request.
    if (event->type() == QEvent::LayoutRequest && isVisible()) Fit();
    // Once the window manager has framed the box, its own frame counts.
    if (!frameKnown_ && isVisible() && windowHandle() &&
        (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate)) {
        const QMargins frame = windowHandle()->frameMargins();
        if (!frame.isNull() || event->type() == QEvent::WindowActivate) {
            frameKnown_ = true;
            if (frame != placedWith_) Place(frame);
        }
    }
    return handled;
}

void TMessageBox::Place(const QMargins& frame) {
    // The client area goes where the centred frame leaves room for it.
    QScreen* screen = TargetScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const int outerWidth = width() + frame.left() + frame.right();
    const int outerHeight = height() + frame.top() + frame.bottom();
    setGeometry(area.x() + (area.width() - outerWidth) / 2 + frame.left(),
                area.y() + (area.height() - outerHeight) / 2 + frame.top(), width(), height());
    placedWith_ = frame;
    placed_ = true;
}
