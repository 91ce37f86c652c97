// Generate from the window: both files from the edits as they stand, the
// overwrite question and its answers, a failure shown and the window going
// on; and the picture, which opens the help address.
#include <QDesktopServices>

#include "Application.h"
#include "HelpSite.h"
#include "MainFormTest.h"

namespace {

TEST_F(MainForm, GenerateWritesBothFilesFromTheEditsAsTheyStand) {
    struct TCase {
        QString className, ancestor, templateChar;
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
        form->EditClass->setText(c.className);
        form->EditBase->setText(c.ancestor);
        form->EditTemplate->setText(c.templateChar);
        QTest::mouseClick(form->btnGenerate, Qt::LeftButton);
        EXPECT_EQ(ReadFile(c.headerName), c.header) << c.headerName;
        EXPECT_EQ(ReadFile(c.implementationName), c.implementation) << c.implementationName;
        QFile::remove(QString::fromStdString(c.headerName));
        QFile::remove(QString::fromStdString(c.implementationName));
    }
    EXPECT_TRUE(answerer.Seen.empty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainForm, OverwriteQuestionDefaultsToYesAndEscapeKeepsTheFile) {
    struct TCase {
        const char* what;
        TBoxAnswerer::TAnswer answer;
        bool replaced;
    };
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
        WriteFile("Stack.hpp", "mine");
        QFile::remove("Stack.cpp");
        TBoxAnswerer answerer({c.answer});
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
    TBoxAnswerer answerer({ClickButton("&Yes"), ClickButton("&No")});
    QTest::mouseClick(form->btnGenerate, Qt::LeftButton);
    ASSERT_EQ(answerer.Seen.size(), 2u);
    EXPECT_EQ(answerer.Seen[1].Text, "File Stack.cpp exists.\nOk to Overwrite?");
    EXPECT_EQ(ReadFile("Stack.hpp"), "class TStack {};\r\n");
    EXPECT_EQ(ReadFile("Stack.cpp"), "my code");
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get())) << "the keyboard did not come back";
}

TEST_F(MainForm, AFailedGenerationIsShownAndTheWindowGoesOn) {
    QFile::remove("Morvane.h");
    form->EditClass->setText("Stack");
    {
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
    QFile::remove("Morvane.c");
    {
        TBoxAnswerer answerer({PressKey(Qt::Key_Escape)});
        Press(Qt::Key_Return);
        ASSERT_EQ(answerer.Seen.size(), 1u);
        EXPECT_EQ(answerer.Seen[0].Text, "Cannot open file Morvane.c.");
        EXPECT_EQ(ReadFile("Stack.hpp"), "TStack\r\n");
    }
}

TEST_F(MainForm, ThePictureOpensTheHelpAddress) {
    const QUrl address = HelpAddress();
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(address.scheme(), &catcher, "Open");

    const QPoint inside = form->Image1->rect().center();
    QTest::mousePress(form->Image1, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_TRUE(catcher.Opened.isEmpty()) << "released off the picture";

    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, inside);
    QDesktopServices::unsetUrlHandler(address.scheme());
    EXPECT_EQ(catcher.Opened, QList<QUrl>({address}));
}

}  // namespace
