// The fixtures the window's tests share: the window shown and active in a
// scratch current folder, templates to generate from, keys given to whatever
// has the focus, and a failure for any message box a case did not expect.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

#include "MainForm.h"
#include "WindowTest.h"

// The window shown and active in a scratch current folder, failing a case
// for any message box it did not expect.
class TShownForm : public ::testing::Test {
protected:
    void SetUp() override { ShowForm(); }

    void ShowForm() {
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override {
        for (const TBoxSeen& box : unexpected.Seen)
            ADD_FAILURE() << "unexpected message box: " << box.Text.toStdString();
    }

    TScratchFolder folder;
    TBoxAnswerer unexpected;  // boxes no answerer of the test expects
    std::unique_ptr<TForm1> form;
};

// The same with templates to generate from, and the keyboard.
class MainForm : public TShownForm {
protected:
    void SetUp() override {
        WriteTemplates("class <#class> <#publicbase>{};", "<#include> <#base> <#templatechar>");
        ShowForm();
    }

    static void WriteTemplates(const std::string& header, const std::string& implementation) {
        WriteFile("Morvane.h", header);
        WriteFile("Morvane.c", implementation);
    }

    static void Focus(QWidget* widget) {
        // After a message box the window gets the keyboard back on the next
        // pass of the event loop.
        if (!widget->isActiveWindow()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
        }
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    // A key as the user presses it: to whatever has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    static void Type(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
    }

    static std::string Name(const QWidget* widget) {
        return widget ? widget->objectName().toStdString() : "nothing";
    }
};
