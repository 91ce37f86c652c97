// A picture that reports a click, stretched to its own size. Screen readers
// see it as a link, named by its accessible name, that they can press.
#pragma once

#include <QLabel>
#include <QString>

class TClickImage : public QLabel {
    Q_OBJECT
    // The picture's file, read as the format its name ends in: guessing
    // the format would load every image plugin Qt has, at every start.
    Q_PROPERTY(QString pictureFile READ pictureFile WRITE setPictureFile)
public:
    explicit TClickImage(QWidget* parent = nullptr);

    QString pictureFile() const { return pictureFile_; }
    void setPictureFile(const QString& file);

    // As a click, for the link's press action.
    void Click() { emit clicked(); }

signals:
    // A left-button press and release, both on the picture.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
    QString pictureFile_;
};
