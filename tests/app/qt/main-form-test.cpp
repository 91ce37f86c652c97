/*
 * Drives a real TForm1 window with simulated keys and mouse clicks, then checks the controls, the
 * message boxes and the files generated in the current folder. The fixture writes a pair of
 * templates and shows the window; a test changes edits or templates, triggers a button and reads
 * Stack.hpp and Stack.cpp back. A box is answered by a TBoxAnswerer that has to exist before the
 * action, since the box opens and closes inside the click or key press. Boxes that reach the
 * fixture's own answerer instead fail the test in TearDown. The ErrorDisplay tests need no window
 * and go through the application's exception display directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "HelpSite.h"
#include "MainForm.h"
#include "WindowTest.h"

namespace {

// Members are destroyed in reverse order: the window goes first and the scratch folder last, so
// the folder outlives everything that works in it.
class MainForm : public ::testing::Test {
protected:
    // The templates are in place before the window exists. A fatal failure in here, also one
    // inside ShowForm, makes gtest skip the test body, so tests may use form without checking it.
    void SetUp() override {
        // For class Stack, no ancestor and template char T these give "class TStack {};" and
        // "Stack  T": <#class> carries the T prefix, <#include> is the bare name, and the ancestor
        // tags come out empty.
        WriteTemplates("class <#class> <#publicbase>{};", "<#include> <#base> <#templatechar>");
        ShowForm();
    }

    // May be called again within a test to start over. The new window is built before the
    // assignment destroys the old one, so pointers to the old controls are dead afterwards.
    void ShowForm() {
        form = std::make_unique<TForm1>();
        form->show();
        // Without an active window QApplication::focusWidget() is null, and each key helper below
        // depends on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Runs after a test body that stopped at a failed ASSERT too. ADD_FAILURE does not stop the
    // loop, so each recorded box is reported.
    void TearDown() override {
        for (const TBoxSeen& box : unexpected.Seen)
            ADD_FAILURE() << "unexpected message box: " << box.Text.toStdString();
    }

    // The window opens the templates by these names at each generation, so a test can replace or
    // remove them while the window is up and the next Generate sees the change.
    static void WriteTemplates(const std::string& header, const std::string& implementation) {
        WriteFile("Morvane.h", header);
        WriteFile("Morvane.c", implementation);
    }

    // Gives a widget the keyboard and verifies it. A failed ASSERT in a helper returns from the
    // helper only; the test itself carries on.
    static void Focus(QWidget* widget) {
        // After a message box the window gets the keyboard back on the next
        // pass of the event loop.
        if (!widget->isActiveWindow()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
        }
        // This reason leaves an edit's text unselected, whereas Qt selects it all when focus
        // arrives by Tab or shortcut. Typing after Focus therefore does not replace the text
        // through a fresh selection.
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    // A key as the user presses it: to whatever has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // Stops before keyClick, which needs a widget to send to.
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    // Sends one key press and release per character, so the edit reacts to each as it does for a
    // user, unlike setText, which replaces the text in one go.
    static void Type(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
    }

    // Comparing names instead of pointers makes a failed focus check readable, and a null focus
    // shows up as "nothing" rather than crashing.
    static std::string Name(const QWidget* widget) {
        return widget ? widget->objectName().toStdString() : "nothing";
    }

    TScratchFolder folder;
    TBoxAnswerer unexpected;  // boxes no answerer of the test expects
    // Held by pointer so that ShowForm can replace the window in the middle of a test.
    std::unique_ptr<TForm1> form;
};

// The controls a keyboard case starts from or lands on.
QWidget* editClass(TForm1& f) { return f.EditClass; }
QWidget* editBase(TForm1& f) { return f.EditBase; }
QWidget* editTemplate(TForm1& f) { return f.EditTemplate; }
// A QTabWidget hands its focus on to its tab bar, so Focus would fail its final check if given the
// page control itself.
QWidget* pages(TForm1& f) { return f.PageControl1->tabBar(); }
QWidget* generate(TForm1& f) { return f.btnGenerate; }
QWidget* close(TForm1& f) { return f.btnCancel; }
QWidget* help(TForm1& f) { return f.btnHelp; }

TEST_F(MainForm, StartsEmptyWithGenerateDisabled) {
    EXPECT_EQ(form->windowTitle(), "New Template");
    EXPECT_EQ(form->windowIconText(), ApplicationTitle()) << "a taskbar shows the icon text";
    EXPECT_EQ(form->EditClass->text(), "");
    EXPECT_EQ(form->EditBase->text(), "");
    EXPECT_EQ(form->EditTemplate->text(), "T");
    EXPECT_FALSE(form->btnGenerate->isEnabled());
    // Generate is the default button even while disabled; that is what lets Enter in an edit press
    // it as soon as there is a class name.
    EXPECT_TRUE(form->btnGenerate->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), form->EditClass);
    ASSERT_EQ(form->PageControl1->count(), 1);
    EXPECT_EQ(form->PageControl1->tabText(0), "Template Definition");
    EXPECT_EQ(form->btnGenerate->text(), "Generate");
    EXPECT_EQ(form->btnCancel->text(), "Close");
    EXPECT_EQ(form->btnHelp->text(), "Help");
    EXPECT_FALSE(form->windowIcon().isNull());

    // The picture is stored at twice its place on the form: 142 x 166 shown in 71 x 83, which is
    // why scaled contents are required below.
    EXPECT_EQ(form->Image1->pixmap().size(), QSize(142, 166));
    const QImage picture(":/picture.png");
    EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
    EXPECT_LE(picture.colorCount(), 256);
    EXPECT_TRUE(form->Image1->hasScaledContents());

    EXPECT_EQ(form->pos(), QPoint(235, 100));
    struct TPlace {
        const QWidget* widget;
        QRect rect;
    };
    // geometry() counts from the parent widget: the edits and the picture are placed within the
    // page, not within the window.
    const TPlace places[] = {
        {form->PageControl1, {9, 9, 322, 150}}, {form->EditClass, {100, 16, 200, 21}},
        {form->EditBase, {100, 48, 141, 21}},   {form->EditTemplate, {100, 80, 25, 21}},
        {form->Image1, {244, 40, 71, 83}},      {form->btnGenerate, {80, 166, 75, 25}},
        {form->btnCancel, {168, 166, 75, 25}},  {form->btnHelp, {255, 166, 75, 25}},
    };
    for (const TPlace& place : places)
        EXPECT_EQ(place.widget->geometry(), place.rect) << Name(place.widget);
    EXPECT_EQ(form->Panel1->geometry(), form->rect());
    // The picture starts at 40 on the page and is 83 high, so the page must offer at least 123
    // pixels or its lower edge is cut.
    EXPECT_GE(form->TabSheet1->height(), 40 + 83) << "the picture does not fit on its page";
}

TEST_F(MainForm, PageControlFollowsTheWidthButtonsStay) {
    form->resize(form->width() + 100, form->height() + 40);
    // Only the width follows: 322 + 100 = 422, while the height stays 150 although the window grew
    // by 40.
    EXPECT_EQ(form->PageControl1->geometry(), QRect(9, 9, 422, 150));
    EXPECT_EQ(form->btnGenerate->geometry(), QRect(80, 166, 75, 25));
    EXPECT_EQ(form->btnHelp->geometry(), QRect(255, 166, 75, 25));
    EXPECT_EQ(form->Image1->geometry(), QRect(244, 40, 71, 83));
}

TEST_F(MainForm, GenerateIsEnabledExactlyWhileThereIsAClassName) {
    // Sets up the paste step. A single blank is used because it counts as a class name: the button
    // looks at whether the text is empty, not at what it holds.
    QApplication::clipboard()->setText(" ");
    struct TStep {
        const char* what;
        std::function<void()> act;
        QString text;
        bool enabled;
    };
    // The steps build on one another in one edit: undo brings back the blank that the step before
    // cut, and the typing step then adds to that blank. Reordering or removing a row changes what
    // later rows expect.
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
             // End drops a selection if there is one, so the letters are added after the blank
             // instead of replacing it.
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
        // Looked up from the current form in each row, because each row has a new window and a
        // stored widget pointer would outlive its control.
        std::function<QWidget*(TForm1&)> focus;
        QString className;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* pressed;  // the button expected to be pressed, or ""
    };
    // The same key is tried with and without a class name, since Generate is disabled without one.
    // Return and keypad Enter are different keys to Qt and both must work. A focused button takes
    // Enter in place of the default one, and with Shift, Ctrl or Alt the key presses nothing.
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
        // The Close row hides the window, so no row may rely on the one before it.
        ShowForm();
        // The name has to be set before the focus: a disabled Generate cannot take it, and the
        // rows that start on that button would fail in Focus.
        form->EditClass->setText(c.className);
        Focus(c.focus(*form));
        // Built after ShowForm, on the buttons of this row's window, and gone at the end of the
        // row before the next window replaces them.
        std::vector<std::pair<QPushButton*, std::unique_ptr<QSignalSpy>>> spies;
        for (QPushButton* button : {form->btnGenerate, form->btnCancel, form->btnHelp})
            spies.emplace_back(button, std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
        TBoxAnswerer answerer;  // Help's message, dismissed

        Press(c.key, c.modifiers);

        // The names are joined, so a key that presses two buttons gives something like
        // "btnGeneratebtnHelp" and matches no expectation.
        std::string pressed;
        for (const auto& [button, spy] : spies) {
            if (!spy->isEmpty()) pressed += Name(button);
        }
        EXPECT_EQ(pressed, c.pressed) << c.what;
        EXPECT_EQ(form->isVisible(), pressed != "btnCancel") << c.what;
        // The spies show that a button was clicked; the file shows that the click had its effect,
        // and that no other row generates anything.
        EXPECT_EQ(ReadFile("Stack.hpp").has_value(), pressed == "btnGenerate") << c.what;
        EXPECT_EQ(answerer.Seen.size(), pressed == "btnHelp" ? 1u : 0u) << c.what;
        // A file left behind would make the next generating row ask whether to overwrite, and
        // would look like output in rows that expect none.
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
    // Plain or shifted letters move the focus only from a button; Ctrl with a letter does not, nor
    // does a letter on the page control, and in an edit the letter is typed. Rows whose start and
    // target are the same check that nothing moves.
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
    // Enables Generate, which the "T on Generate" row needs to be able to focus it.
    form->EditClass->setText("Stack");
    for (const TCase& c : cases) {
        // Removes the "c" a typing row leaves, so that the check below sees only this row's key.
        form->EditBase->clear();
        Focus(c.from(*form));
        Press(c.key, c.modifiers);
        EXPECT_EQ(Name(QApplication::focusWidget()), Name(c.to(*form))) << c.what;
        EXPECT_EQ(form->EditClass->text(), "Stack") << c.what;
        // Only the row that starts in the ancestor edit types a letter. In the others the key must
        // move the focus without also landing in the edit as text.
        EXPECT_EQ(form->EditBase->text(), c.from(*form) == form->EditBase ? "c" : "") << c.what;
    }

    // Moving in by letter selects the edit's text, ready to be typed over.
    Focus(form->btnHelp);
    // Focus itself selects nothing, so a selection found here comes from the shortcut.
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(form->EditClass->selectedText(), "Stack");
}

TEST_F(MainForm, TabFollowsTheTabOrder) {
    form->EditClass->setText("Stack");
    // Seven stops starting after EditClass, which has the focus when the window opens. The last
    // one is EditClass again, which shows that the order closes into a ring.
    const std::vector<QWidget*> order = {
        form->EditBase, form->EditTemplate,           form->btnGenerate, form->btnCancel,
        form->btnHelp,  form->PageControl1->tabBar(), form->EditClass};
    for (QWidget* next : order) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(Name(QApplication::focusWidget()), Name(next));
    }
    // Qt reports Shift+Tab as Key_Backtab together with the Shift modifier, so both are sent.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Name(QApplication::focusWidget()), Name(form->PageControl1->tabBar()));

    // A disabled Generate is passed over.
    form->EditClass->clear();
    Focus(form->EditTemplate);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Name(QApplication::focusWidget()), "btnCancel");
}

TEST_F(MainForm, GenerateWritesBothFilesFromTheEditsAsTheyStand) {
    struct TCase {
        QString className, ancestor, templateChar;
        // The expected text is compared byte for byte as UTF-8, ending in CRLF although the
        // templates have no line end. In the rows with \x9F the literal is split before the "e":
        // that letter is a hex digit and would otherwise be read as part of the escape.
        std::string header, implementation, headerName, implementationName;
    };
    // One window for all rows: the ancestor tags follow the ancestor edit
    // from one generation to the next.
    const TCase cases[] = {
        {"Stack", "", "T", "class TStack {};\r\n", "Stack  T\r\n", "Stack.hpp", "Stack.cpp"},
        {"Stack", "List", "Item", "class TStack : public TList<Item>{};\r\n",
         "Stack : TList<Item>() Item\r\n", "Stack.hpp", "Stack.cpp"},
        {"Stack", "", "", "class TStack {};\r\n", "Stack  \r\n", "Stack.hpp", "Stack.cpp"},
        {"Gr\u00F6\u00DFe", " ", "T",
         "class TGr\xC3\xB6\xC3\x9F"
         "e : public T <T>{};\r\n",
         "Gr\xC3\xB6\xC3\x9F"
         "e : T <T>() T\r\n",
         "Gr\xC3\xB6\xC3\x9F"
         "e.hpp",
         "Gr\xC3\xB6\xC3\x9F"
         "e.cpp"},
    };
    TBoxAnswerer answerer;
    for (const TCase& c : cases) {
        // An empty ancestor leaves both ancestor tags empty, but a single blank counts as one and
        // gives "T <T>". With ancestor List and template char Item, <#publicbase> gives ": public
        // TList<Item>" and <#base> gives ": TList<Item>()".
        form->EditClass->setText(c.className);
        form->EditBase->setText(c.ancestor);
        form->EditTemplate->setText(c.templateChar);
        QTest::mouseClick(form->btnGenerate, Qt::LeftButton);
        EXPECT_EQ(ReadFile(c.headerName), c.header) << c.headerName;
        EXPECT_EQ(ReadFile(c.implementationName), c.implementation) << c.implementationName;
        // Three rows write to the same names; without the removal the second would bring up the
        // overwrite question.
        QFile::remove(QString::fromStdString(c.headerName));
        QFile::remove(QString::fromStdString(c.implementationName));
    }
    // Checks that neither an empty template char nor a blank ancestor is met with a message.
    EXPECT_TRUE(answerer.Seen.empty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainForm, OverwriteQuestionDefaultsToYesAndEscapeKeepsTheFile) {
    struct TCase {
        const char* what;
        TBoxAnswerer::TAnswer answer;
        bool replaced;
    };
    // Return and Space both reach Yes because it is the default and the focused button; Escape and
    // the close box count as No.
    const TCase cases[] = {
        {"Enter", PressKey(Qt::Key_Return), true},
        {"Space on the focused button", PressKey(Qt::Key_Space), true},
        {"click Yes", ClickButton("&Yes"), true},
        {"click No", ClickButton("&No"), false},
        {"Escape", PressKey(Qt::Key_Escape), false},
        {"close box", CloseBox(), false},
    };
    form->EditClass->setText("Stack");
    for (const TCase& c : cases) {
        // The content differs from anything the templates produce, so reading the file back tells
        // whether it was replaced.
        WriteFile("Stack.hpp", "mine");
        // The previous row generated this file. If it stayed, a second question would follow and
        // the count of one below would fail.
        QFile::remove("Stack.cpp");
        TBoxAnswerer answerer({c.answer});
        // The box of the previous row took the keyboard away from the window, so the focus is set
        // anew for each row.
        Focus(form->EditClass);
        Press(Qt::Key_Return);

        ASSERT_EQ(answerer.Seen.size(), 1u) << c.what;
        const TBoxSeen& box = answerer.Seen[0];
        EXPECT_EQ(box.Caption, "Confirm");
        EXPECT_EQ(box.Icon, QMessageBox::Question);
        EXPECT_EQ(box.Text, "File Stack.hpp exists.\nOk to Overwrite?");
        EXPECT_EQ(box.Buttons, QStringList({"&Yes", "&No"}));
        EXPECT_EQ(box.DefaultButton, "&Yes");
        EXPECT_EQ(box.FocusedButton, "&Yes");
        EXPECT_EQ(ReadFile("Stack.hpp"), c.replaced ? "class TStack {};\r\n" : "mine") << c.what;
        // The implementation is handled whatever the answer for the header.
        EXPECT_EQ(ReadFile("Stack.cpp"), "Stack  T\r\n") << c.what;
    }
}

TEST_F(MainForm, EachExistingFileHasItsOwnQuestion) {
    WriteFile("Stack.hpp", "my header");
    WriteFile("Stack.cpp", "my code");
    form->EditClass->setText("Stack");
    // The answers are used up in order: the header's question comes first, then the
    // implementation's. Yes followed by No shows that one answer is not carried over to the other
    // file.
    TBoxAnswerer answerer({ClickButton("&Yes"), ClickButton("&No")});
    QTest::mouseClick(form->btnGenerate, Qt::LeftButton);
    ASSERT_EQ(answerer.Seen.size(), 2u);
    EXPECT_EQ(answerer.Seen[1].Text, "File Stack.cpp exists.\nOk to Overwrite?");
    EXPECT_EQ(ReadFile("Stack.hpp"), "class TStack {};\r\n");
    EXPECT_EQ(ReadFile("Stack.cpp"), "my code");
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get())) << "the keyboard did not come back";
}

TEST_F(MainForm, AFailedGenerationIsShownAndTheWindowGoesOn) {
    // Removed after the window was shown: the template is looked for when generating, not when the
    // window is built.
    QFile::remove("Morvane.h");
    form->EditClass->setText("Stack");
    {
        // The inner scope ends this answerer before the next one is set up for the second failure.
        TBoxAnswerer answerer({PressKey(Qt::Key_Return)});
        QTest::mouseClick(form->btnGenerate, Qt::LeftButton);
        ASSERT_EQ(answerer.Seen.size(), 1u);
        const TBoxSeen& box = answerer.Seen[0];
        EXPECT_EQ(box.Caption, ApplicationTitle());
        EXPECT_EQ(box.Icon, QMessageBox::Critical);
        EXPECT_EQ(box.Text, "Cannot open file Morvane.h.");
        EXPECT_EQ(box.Buttons, QStringList({"OK"}));
        EXPECT_FALSE(ReadFile("Stack.cpp")) << "the implementation runs after a failed header";
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->btnGenerate->isEnabled());

    // Still usable: fix the template, type, press Enter.
    WriteTemplates("<#class>", "<#include>");
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())) << "the keyboard did not come back";
    Focus(form->EditBase);
    Type("List");
    // With only the second template missing, the header succeeds and the implementation fails, the
    // reverse of the first half.
    QFile::remove("Morvane.c");
    {
        TBoxAnswerer answerer({PressKey(Qt::Key_Escape)});
        Press(Qt::Key_Return);
        // One box only: the failed first attempt left no Stack.hpp, which would have brought up
        // the overwrite question before this error.
        ASSERT_EQ(answerer.Seen.size(), 1u);
        EXPECT_EQ(answerer.Seen[0].Text, "Cannot open file Morvane.c.");
        // The header written before the failure stays on disk.
        EXPECT_EQ(ReadFile("Stack.hpp"), "TStack\r\n");
    }
}

TEST_F(MainForm, HelpShowsTheSiteAndLeavesTheWindowAsItWas) {
    form->EditClass->setText("Stack");
    // Both keys must close the box and go no further. A Return that got through to the window
    // would press Generate, which the missing Stack.hpp below rules out.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        TBoxAnswerer answerer({PressKey(key)});
        QTest::mouseClick(form->btnHelp, Qt::LeftButton);
        ASSERT_EQ(answerer.Seen.size(), 1u);
        const TBoxSeen& box = answerer.Seen[0];
        EXPECT_EQ(box.Caption, ApplicationTitle());
        EXPECT_EQ(box.Icon, QMessageBox::NoIcon);
        EXPECT_EQ(box.Text, "Please read the article on " + HelpSiteName() + " for more help!");
        EXPECT_EQ(box.Buttons, QStringList({"OK"}));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->EditClass->text(), "Stack");
        EXPECT_FALSE(ReadFile("Stack.hpp"));
    }
}

TEST_F(MainForm, BoxesStandCentredOnTheScreenOfTheWindow) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // On a single screen, a box centred on the primary screen could not be told from one centred
    // on the window's screen.
    ASSERT_GE(screens.size(), 2) << "the window tests run on two screens";
    form->EditClass->setText("Stack");
    const auto generate = [this] { QTest::mouseClick(form->btnGenerate, Qt::LeftButton); };
    struct TBox {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> open;
    };
    // Each row prepares the folder so that its action opens exactly one box. For the overwrite row
    // only the header exists, so the implementation is written without a question.
    const TBox boxes[] = {
        {"overwrite question", [] { WriteFile("Stack.hpp", "mine"); }, generate},
        {"Help message", [] {}, [this] { QTest::mouseClick(form->btnHelp, Qt::LeftButton); }},
        {"error box", [] { QFile::remove("Morvane.h"); }, generate},
    };
    for (QScreen* screen : screens) {
        // Offsets the window from the corner of each screen in turn, so that a box centred on the
        // window would not also be centred on the screen.
        form->move(screen->geometry().topLeft() + QPoint(235, 100));
        ASSERT_EQ(form->screen(), screen);
        for (const TBox& box : boxes) {
            SCOPED_TRACE(box.what + (" on " + screen->name().toStdString()));
            // The error row deletes Morvane.h, so both templates are put back before each box.
            WriteTemplates("<#class>", "<#include>");
            QFile::remove("Stack.hpp");
            QFile::remove("Stack.cpp");
            box.prepare();
            TBoxAnswerer answerer({PressKey(Qt::Key_Escape)});
            box.open();
            ASSERT_EQ(answerer.Seen.size(), 1u);
            // The centres agree to the pixel: the doubled ones within 2.
            const QRect frame = answerer.Seen[0].Frame;
            // The available area leaves out space reserved by the desktop, such as a taskbar.
            const QRect area = screen->availableGeometry();
            // Twice the centre keeps the sum whole for odd sizes. A box 301 wide at x = 350 in an
            // area from 0 to 1000 gives 1001 against 1000, within the allowed 2.
            EXPECT_NEAR(2 * frame.x() + frame.width(), 2 * area.x() + area.width(), 2);
            EXPECT_NEAR(2 * frame.y() + frame.height(), 2 * area.y() + area.height(), 2);
            EXPECT_TRUE(area.contains(frame));
        }
    }
}

// A box shows `message` broken only at its blanks, and only in lines wider
// than `limit`, each as full as it can be.
void ExpectWrappedAtBlanks(const TBoxSeen& box, const QString& message, int limit) {
    // Widths are measured in the box's own font, since another font would put the breaks
    // elsewhere.
    const QFontMetrics metrics(box.Font);
    const auto width = [&](const QString& text) { return metrics.horizontalAdvance(text); };
    EXPECT_FALSE(box.LabelWraps) << "the label must show the lines as they are";
    // Index of the next shown line not yet matched. It runs on across the message's own lines;
    // value() yields an empty string past the end, so too few shown lines fail the comparison
    // instead of crashing.
    qsizetype shown = 0;
    for (const QString& line : message.split(u'\n')) {
        // The shown lines that make up this line of the message.
        QStringList parts{box.Lines.value(shown++)};
        while (parts.join(u' ') != line && shown < box.Lines.size()) parts << box.Lines[shown++];
        // Shown lines are collected until, joined by blanks, they give the message line: "a b" and
        // "c" make up "a b c". If they never match, the loop uses up the rest and this check ends
        // the function.
        ASSERT_EQ(parts.join(u' '), line) << "a line was broken other than at a blank";
        if (parts.size() > 1) {
            EXPECT_GT(width(line), limit) << "wrapped, but fits: " << line.toStdString();
        }
        for (qsizetype i = 0; i < parts.size(); ++i) {
            EXPECT_GE(box.LabelWidth, width(parts[i])) << "cut off: " << parts[i].toStdString();
            // A single word wider than the limit has no blank to break at, so it may exceed the
            // limit but still has to fit the label.
            if (parts[i].contains(u' ')) {
                EXPECT_LE(width(parts[i]), limit) << parts[i].toStdString();
            }
            // The first word of the next part must not have fitted here. With a limit of 100 and a
            // part 80 wide, a blank and word of 30 make 110, a proper break; 15 would make 95,
            // broken too early.
            if (i + 1 < parts.size()) {
                EXPECT_GT(width(parts[i] + u' ' + parts[i + 1].section(u' ', 0, 0)), limit)
                    << "broken early: " << parts[i].toStdString();
            }
        }
    }
    // Lines left over would be text that is not in the message.
    EXPECT_EQ(shown, box.Lines.size());
}

TEST_F(MainForm, TheOverwriteQuestionWrapsOnlyLinesWiderThanHalfTheScreen) {
    const int limit = form->screen()->geometry().width() / 2;
    QStringList names;
    // Growing the name by one letter at a time brings the first line close to the limit from below
    // and then past it, whatever the font's exact widths.
    for (int length = 40; length <= 100; ++length)
        names << QStringLiteral("Abcdefghij").repeated(10).left(length);
    names << QStringLiteral("Some Class Name With Blanks That Runs On Well Beyond Half The Screen "
                            "And Then Some More Words To Wrap Twice Over In The Question");
    names << QStringLiteral("W").repeated(120);  // one word wider than the limit
    // These two flags keep the test from passing without having met its interesting cases: a line
    // just under the limit left whole, and a line that was wrapped.
    bool nearLimitKept = false;
    bool wrapped = false;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        WriteFile((name + ".hpp").toStdString(), "mine");
        form->EditClass->setText(name);
        TBoxAnswerer answerer({PressKey(Qt::Key_Escape)});
        QTest::mouseClick(form->btnGenerate, Qt::LeftButton);
        // Only the header exists beforehand, so there is one question; Escape then keeps it and
        // the implementation is still written, hence the two removals below.
        ASSERT_EQ(answerer.Seen.size(), 1u);
        const QString first = "File " + name + ".hpp exists.";
        ExpectWrappedAtBlanks(answerer.Seen[0], first + "\nOk to Overwrite?", limit);
        const int firstWidth = QFontMetrics(answerer.Seen[0].Font).horizontalAdvance(first);
        nearLimitKept |= firstWidth > limit - 10 && answerer.Seen[0].Lines.value(0) == first;
        // The message has two lines of its own, so a third shown line means that one was wrapped.
        wrapped |= answerer.Seen[0].Lines.size() > 2;
        QFile::remove(name + ".hpp");
        QFile::remove(name + ".cpp");
    }
    EXPECT_TRUE(nearLimitKept) << "no first line came within 10 pixels of the limit unwrapped";
    EXPECT_TRUE(wrapped);
}

TEST_F(MainForm, ThePictureOpensTheHelpAddress) {
    const QUrl address = HelpAddress();
    TUrlCatcher catcher;
    // Sends addresses of this scheme to the catcher's "Open" slot instead of to a browser. Qt
    // finds the slot by name at run time, so renaming it breaks this without a compile error.
    QDesktopServices::setUrlHandler(address.scheme(), &catcher, "Open");

    const QPoint inside = form->Image1->rect().center();
    QTest::mousePress(form->Image1, Qt::LeftButton, {}, inside);
    // The release goes to the picture but lies outside it, as when a user drags off to cancel the
    // click.
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_TRUE(catcher.Opened.isEmpty()) << "released off the picture";

    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, inside);
    // The handler refers to the local catcher and applies to the whole process, so it is taken out
    // before the catcher goes away.
    QDesktopServices::unsetUrlHandler(address.scheme());
    EXPECT_EQ(catcher.Opened, QList<QUrl>({address}));
}

TEST_F(MainForm, CloseEndsTheProgramWithExitCodeZero) {
    TBoxAnswerer answerer;
    form->EditClass->setText("Stack");
    // Queued so that the click happens once exec() is running; exec() then returns only because
    // closing the window ends the event loop. With the form as context, the call is dropped if the
    // window no longer exists.
    QTimer::singleShot(0, form.get(),
                       [this] { QTest::mouseClick(form->btnCancel, Qt::LeftButton); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(answerer.Seen.empty()) << "closing asks nothing";
    EXPECT_FALSE(ReadFile("Stack.hpp")) << "closing saves nothing";
}

// An object whose events throw, as a handler of the window may.
class TThrower : public QObject {
public:
    // Counted before the throw, so a failing event is included.
    int Delivered = 0;

protected:
    bool event(QEvent* event) override {
        ++Delivered;
        // Only QEvent::User throws; other types, QEvent::User + 1 among them, are handled
        // normally.
        if (event->type() == QEvent::User) throw std::runtime_error("Something broke");
        return QObject::event(event);
    }
};

TEST(ErrorDisplay, WrapsALongMessageAtItsBlanks) {
    // The folder path is one long run without blanks, so the breaks can only fall around it and
    // among the words that follow.
    const QString message =
        QStringLiteral("Cannot open file ") + QStringLiteral("folder/").repeated(20) + "Morvane.h " +
        QStringLiteral("because one of the folders on the way to it does not exist at all.");
    TBoxAnswerer answerer({PressKey(Qt::Key_Return)});
    TApplication::ShowException(std::runtime_error(message.toStdString()), nullptr);
    ASSERT_EQ(answerer.Seen.size(), 1u);
    EXPECT_GT(answerer.Seen[0].Lines.size(), 1);
    ExpectWrappedAtBlanks(answerer.Seen[0], message,
                          QGuiApplication::primaryScreen()->geometry().width() / 2);
}

TEST(ErrorDisplay, ShowsAnExceptionOnceAndGoesOn) {
    TThrower thrower;
    TBoxAnswerer answerer({PressKey(Qt::Key_Return)});
    QEvent failing(QEvent::User);
    // The exception must not come out of sendEvent: the box opens and is answered during this
    // call, and the test continues after it.
    QCoreApplication::sendEvent(&thrower, &failing);
    ASSERT_EQ(answerer.Seen.size(), 1u);
    // A full stop is added to the text. The message in the wrapping test already ends in one and
    // is shown unchanged.
    EXPECT_EQ(answerer.Seen[0].Text, "Something broke.");
    EXPECT_EQ(answerer.Seen[0].Caption, ApplicationTitle());
    EXPECT_EQ(answerer.Seen[0].Icon, QMessageBox::Critical);

    QEvent next(static_cast<QEvent::Type>(QEvent::User + 1));
    // A second event to the same object shows that delivery still works after the exception and
    // that the old error is not shown again.
    QCoreApplication::sendEvent(&thrower, &next);
    EXPECT_EQ(thrower.Delivered, 2);
    EXPECT_EQ(answerer.Seen.size(), 1u);
}

}  // namespace
