// What WindowTest.h declares.
#include "WindowTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

TScratchFolder::TScratchFolder() : previous_(QDir::currentPath()) {
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path()))
        throw std::runtime_error("cannot enter a temporary folder");
}

TScratchFolder::~TScratchFolder() {
    QDir::setCurrent(previous_);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TBoxAnswerer* TBoxAnswerer::newest_ = nullptr;

TBoxAnswerer::TBoxAnswerer(std::vector<TAnswer> answers)
    : answers_(answers.begin(), answers.end()), outer_(newest_) {
    newest_ = this;
    // Runs on every pass of whatever event loop is running, the boxes' own
    // included, so it sees each box as soon as it is shown.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

TBoxAnswerer::~TBoxAnswerer() {
    newest_ = outer_;
}

void TBoxAnswerer::Poll() {
    if (newest_ != this) return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == current_) return;
    if (!box->isActiveWindow() && ++passesWithoutKeyboard_ < 10000) return;
    if (!box->isActiveWindow())
        ADD_FAILURE() << "the box never got the keyboard: " << box->text().toStdString();
    passesWithoutKeyboard_ = 0;
    current_ = box;

    TBoxSeen seen;
    seen.Caption = box->windowTitle();
    seen.Text = box->text();
    seen.Icon = box->icon();
    for (QAbstractButton* button : box->buttons()) seen.Buttons << button->text();
    if (box->defaultButton()) seen.DefaultButton = box->defaultButton()->text();
    if (auto* focused = qobject_cast<QAbstractButton*>(box->focusWidget()))
        seen.FocusedButton = focused->text();
    seen.Frame = box->frameGeometry();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        seen.Lines = label->text().split(u'\n');
        seen.Font = label->font();
        seen.LabelWidth = label->width();
        seen.LabelWraps = label->wordWrap();
    }
    Seen.push_back(seen);

    TAnswer answer = PressKey(Qt::Key_Escape);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    answer(*box);
}

TBoxAnswerer::TAnswer PressKey(Qt::Key key) {
    return [key](QMessageBox& box) {
        QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(target, key);
    };
}

TBoxAnswerer::TAnswer ClickButton(const QString& text) {
    return [text](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "the box has no button " << text.toStdString();
        box.reject();
    };
}

TBoxAnswerer::TAnswer CloseBox() {
    return [](QMessageBox& box) { box.close(); };
}
