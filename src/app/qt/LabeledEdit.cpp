// The edit with its caption to the left, the caption kept in place by the
// shared label rule.
#include "LabeledEdit.h"

#include <QEvent>
#include <QLabel>

#include "FormRules.h"

namespace {

// A caption that keeps itself sized to its text when its font changes.
class TEditLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) adjustSize();
    }
};

}  // namespace

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), label_(new TEditLabel(parent)) {
    label_->setBuddy(this);
    label_->installEventFilter(this);
    PlaceLabel();
}

TLabeledEdit::~TLabeledEdit() {
    if (label_) {
        label_->removeEventFilter(this);
        delete label_;
    }
}

QString TLabeledEdit::labelText() const {
    return label_->text();
}

void TLabeledEdit::setLabelText(const QString& text) {
    label_->setText(text);
    label_->adjustSize();
    PlaceLabel();
}

void TLabeledEdit::setLabelSpacing(int spacing) {
    spacing_ = spacing;
    PlaceLabel();
}

bool TLabeledEdit::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        label_->setParent(parentWidget());
        label_->setVisible(parentWidget() && isVisibleTo(parentWidget()));
        PlaceLabel();
        break;
    case QEvent::ShowToParent:
        // Without a parent the caption would become a window of its own.
        if (label_->parentWidget()) label_->show();
        break;
    case QEvent::HideToParent:
        label_->hide();
        break;
    case QEvent::EnabledChange:
        label_->setEnabled(isEnabled());
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void TLabeledEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

void TLabeledEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    PlaceLabel();
}

bool TLabeledEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == label_) PlaceLabel();
    return QLineEdit::eventFilter(watched, event);
}

void TLabeledEdit::PlaceLabel() {
    if (!label_) return;
    const QRect edit = geometry();
    const form::TPoint origin = form::LabelOrigin({edit.x(), edit.y()}, edit.height(), label_->width(),
                                                  label_->height(), spacing_);
    label_->move(origin.X, origin.Y);
}
