// A one-line edit with its caption to the left. The caption is a sibling
// label that sizes itself to its text, ends `labelSpacing` pixels before the
// edit, is centred on it vertically (fraction dropped) and keeps that place
// whenever the edit, the text or the font changes. An "&" in the caption
// underlines the next letter, and Alt with that letter focuses the edit.
#pragma once

#include <QLineEdit>
#include <QPointer>

class QLabel;

class TLabeledEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)
    Q_PROPERTY(int labelSpacing READ labelSpacing WRITE setLabelSpacing)
public:
    explicit TLabeledEdit(QWidget* parent = nullptr);
    ~TLabeledEdit() override;

    QLabel* EditLabel() const { return label_; }

    QString labelText() const;
    void setLabelText(const QString& text);
    int labelSpacing() const { return spacing_; }
    void setLabelSpacing(int spacing);

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceLabel();

    QPointer<QLabel> label_;
    int spacing_ = 3;
};
