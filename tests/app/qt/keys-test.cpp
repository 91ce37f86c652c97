// The window's keyboard: Generate's state as the class name changes, Enter,
// Escape, the access letters and Tab.
#include <QClipboard>
#include <QSignalSpy>
#include <QTabBar>

#include <functional>
#include <utility>
#include <vector>

#include "MainFormTest.h"

namespace {

// The controls a keyboard case starts from or lands on.
QWidget* editClass(TForm1& f) { return f.EditClass; }
QWidget* editBase(TForm1& f) { return f.EditBase; }
QWidget* editTemplate(TForm1& f) { return f.EditTemplate; }
QWidget* pages(TForm1& f) { return f.PageControl1->tabBar(); }
QWidget* generate(TForm1& f) { return f.btnGenerate; }
QWidget* close(TForm1& f) { return f.btnCancel; }
QWidget* help(TForm1& f) { return f.btnHelp; }

TEST_F(MainForm, GenerateIsEnabledExactlyWhileThereIsAClassName) {
    QApplication::clipboard()->setText(" ");
    struct TStep {
        const char* what;
        std::function<void()> act;
        QString text;
        bool enabled;
    };
    const std::vector<TStep> steps = {
        {"type a letter", [] { Type("S"); }, "S", true},
        {"delete it", [] { Press(Qt::Key_Backspace); }, "", false},
        {"paste one blank", [] { Press(Qt::Key_V, Qt::ControlModifier); }, " ", true},
        {"select all and cut",
         [] {
             Press(Qt::Key_A, Qt::ControlModifier);
             Press(Qt::Key_X, Qt::ControlModifier);
         },
         "", false},
        {"undo", [] { Press(Qt::Key_Z, Qt::ControlModifier); }, " ", true},
        {"type more at the end",
         [] {
             Press(Qt::Key_End);
             Type("Stack");
         },
         " Stack", true},
        {"select all and delete",
         [] {
             Press(Qt::Key_A, Qt::ControlModifier);
             Press(Qt::Key_Delete);
         },
         "", false},
    };
    for (const TStep& step : steps) {
        step.act();
        EXPECT_EQ(form->EditClass->text(), step.text) << step.what;
        EXPECT_EQ(form->btnGenerate->isEnabled(), step.enabled) << step.what;
    }
}

TEST_F(MainForm, EnterPressesGenerateOrTheFocusedButtonEscapeNothing) {
    struct TCase {
        const char* what;
        std::function<QWidget*(TForm1&)> focus;
        QString className;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* pressed;  // the button expected to be pressed, or ""
    };
    const std::vector<TCase> cases = {
        {"Enter, no class name", editClass, "", Qt::Key_Return, Qt::NoModifier, ""},
        {"Enter in the ancestor, no class name", editBase, "", Qt::Key_Return, Qt::NoModifier, ""},
        {"Enter in the template char, no class name", editTemplate, "", Qt::Key_Enter,
         Qt::KeypadModifier, ""},
        {"Enter in the class name", editClass, "Stack", Qt::Key_Return, Qt::NoModifier,
         "btnGenerate"},
        {"Enter in the ancestor", editBase, "Stack", Qt::Key_Return, Qt::NoModifier, "btnGenerate"},
        {"keypad Enter in the template char", editTemplate, "Stack", Qt::Key_Enter,
         Qt::KeypadModifier, "btnGenerate"},
        {"Enter on the page control", pages, "Stack", Qt::Key_Return, Qt::NoModifier,
         "btnGenerate"},
        {"Shift+Enter", editClass, "Stack", Qt::Key_Return, Qt::ShiftModifier, ""},
        {"Ctrl+Enter", editClass, "Stack", Qt::Key_Return, Qt::ControlModifier, ""},
        {"Alt+Enter", editClass, "Stack", Qt::Key_Return, Qt::AltModifier, ""},
        {"Enter on Generate", generate, "Stack", Qt::Key_Return, Qt::NoModifier, "btnGenerate"},
        {"Shift+Enter on Generate", generate, "Stack", Qt::Key_Return, Qt::ShiftModifier, ""},
        {"Enter on Help", help, "Stack", Qt::Key_Return, Qt::NoModifier, "btnHelp"},
        {"Enter on Help, no class name", help, "", Qt::Key_Return, Qt::NoModifier, "btnHelp"},
        {"Enter on Close", close, "Stack", Qt::Key_Return, Qt::NoModifier, "btnCancel"},
        {"Ctrl+Enter on Close", close, "Stack", Qt::Key_Return, Qt::ControlModifier, ""},
        {"Escape in the class name", editClass, "Stack", Qt::Key_Escape, Qt::NoModifier, ""},
        {"Escape on Close", close, "Stack", Qt::Key_Escape, Qt::NoModifier, ""},
    };
    for (const TCase& c : cases) {
        ShowForm();
        form->EditClass->setText(c.className);
        Focus(c.focus(*form));
        std::vector<std::pair<QPushButton*, std::unique_ptr<QSignalSpy>>> spies;
        for (QPushButton* button : {form->btnGenerate, form->btnCancel, form->btnHelp})
            spies.emplace_back(button, std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
        TBoxAnswerer answerer;  // Help's message, dismissed

        Press(c.key, c.modifiers);

        std::string pressed;
        for (const auto& [button, spy] : spies) {
            if (!spy->isEmpty()) pressed += Name(button);
        }
        EXPECT_EQ(pressed, c.pressed) << c.what;
        EXPECT_EQ(form->isVisible(), pressed != "btnCancel") << c.what;
        EXPECT_EQ(ReadFile("Stack.hpp").has_value(), pressed == "btnGenerate") << c.what;
        EXPECT_EQ(answerer.Seen.size(), pressed == "btnHelp" ? 1u : 0u) << c.what;
        QFile::remove("Stack.hpp");
        QFile::remove("Stack.cpp");
    }
}

TEST_F(MainForm, AltLettersAndPlainLettersOnButtonsMoveToTheEdits) {
    struct TCase {
        const char* what;
        std::function<QWidget*(TForm1&)> from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<QWidget*(TForm1&)> to;
    };
    const std::vector<TCase> cases = {
        {"Alt+C from the template char", editTemplate, Qt::Key_C, Qt::AltModifier, editClass},
        {"Alt+A from Help", help, Qt::Key_A, Qt::AltModifier, editBase},
        {"Alt+T from the class name", editClass, Qt::Key_T, Qt::AltModifier, editTemplate},
        {"Alt+A from the page control", pages, Qt::Key_A, Qt::AltModifier, editBase},
        {"C on Close", close, Qt::Key_C, Qt::NoModifier, editClass},
        {"Shift+A on Help", help, Qt::Key_A, Qt::ShiftModifier, editBase},
        {"T on Generate", generate, Qt::Key_T, Qt::NoModifier, editTemplate},
        {"Ctrl+C on Help", help, Qt::Key_C, Qt::ControlModifier, help},
        {"X on Help", help, Qt::Key_X, Qt::NoModifier, help},
        {"C on the page control", pages, Qt::Key_C, Qt::NoModifier, pages},
        {"C in the ancestor is typed", editBase, Qt::Key_C, Qt::NoModifier, editBase},
    };
    form->EditClass->setText("Stack");
    for (const TCase& c : cases) {
        form->EditBase->clear();
        Focus(c.from(*form));
        Press(c.key, c.modifiers);
        EXPECT_EQ(Name(QApplication::focusWidget()), Name(c.to(*form))) << c.what;
        EXPECT_EQ(form->EditClass->text(), "Stack") << c.what;
        EXPECT_EQ(form->EditBase->text(), c.from(*form) == form->EditBase ? "c" : "") << c.what;
    }

    // Moving in by letter selects the edit's text, ready to be typed over.
    Focus(form->btnHelp);
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(form->EditClass->selectedText(), "Stack");
}

TEST_F(MainForm, TabFollowsTheTabOrder) {
    form->EditClass->setText("Stack");
    const std::vector<QWidget*> order = {
        form->EditBase, form->EditTemplate,           form->btnGenerate, form->btnCancel,
        form->btnHelp,  form->PageControl1->tabBar(), form->EditClass};
    for (QWidget* next : order) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(Name(QApplication::focusWidget()), Name(next));
    }
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Name(QApplication::focusWidget()), Name(form->PageControl1->tabBar()));

    // A disabled Generate is passed over.
    form->EditClass->clear();
    Focus(form->EditTemplate);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Name(QApplication::focusWidget()), "btnCancel");
}

}  // namespace
