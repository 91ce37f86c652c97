// The picture that reports a click, and what screen readers are told of it.
#include "ClickImage.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// What a screen reader is told: a link, pressed as the mouse clicks it.
class TClickImageAccessible : public QAccessibleWidget {
public:
    explicit TClickImageAccessible(TClickImage* image) : QAccessibleWidget(image, QAccessible::Link) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override {
        if (name == pressAction()) static_cast<TClickImage*>(widget())->Click();
    }
};

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("TClickImage") && object && object->isWidgetType())
        return new TClickImageAccessible(static_cast<TClickImage*>(object));
    return nullptr;
}

}  // namespace

TClickImage::TClickImage(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFor);
        return true;
    }();
    (void)installed;
}

void TClickImage::setPictureFile(const QString& file) {
    pictureFile_ = file;
    QImageReader reader(file, QFileInfo(file).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    setPixmap(QPixmap::fromImage(reader.read()));
}

void TClickImage::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TClickImage::mouseReleaseEvent(QMouseEvent* event) {
    // Like a button: moving off the picture before releasing cancels.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}
