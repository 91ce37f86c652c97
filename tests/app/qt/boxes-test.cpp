// The window's message boxes: the Help message, each box centred on the
// window's screen, long lines wrapped at blanks, and the error display that
// shows an exception once and goes on.
#include <QFontMetrics>
#include <QScreen>

#include <functional>
#include <stdexcept>

#include "Application.h"
#include "HelpSite.h"
#include "MainFormTest.h"

namespace {

TEST_F(MainForm, HelpShowsTheSiteAndLeavesTheWindowAsItWas) {
    form->EditClass->setText("Stack");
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
    ASSERT_GE(screens.size(), 2) << "the window tests run on two screens";
    form->EditClass->setText("Stack");
    const auto generate = [this] { QTest::mouseClick(form->btnGenerate, Qt::LeftButton); };
    struct TBox {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> open;
    };
    const TBox boxes[] = {
        {"overwrite question", [] { WriteFile("Stack.hpp", "mine"); }, generate},
        {"Help message", [] {}, [this] { QTest::mouseClick(form->btnHelp, Qt::LeftButton); }},
        {"error box", [] { QFile::remove("Morvane.h"); }, generate},
    };
    for (QScreen* screen : screens) {
        form->move(screen->geometry().topLeft() + QPoint(235, 100));
        ASSERT_EQ(form->screen(), screen);
        for (const TBox& box : boxes) {
            SCOPED_TRACE(box.what + (" on " + screen->name().toStdString()));
            WriteTemplates("<#class>", "<#include>");
            QFile::remove("Stack.hpp");
            QFile::remove("Stack.cpp");
            box.prepare();
            TBoxAnswerer answerer({PressKey(Qt::Key_Escape)});
            box.open();
            ASSERT_EQ(answerer.Seen.size(), 1u);
            // The centres agree to the pixel: the doubled ones within 2.
            const QRect frame = answerer.Seen[0].Frame;
            const QRect area = screen->availableGeometry();
            EXPECT_NEAR(2 * frame.x() + frame.width(), 2 * area.x() + area.width(), 2);
            EXPECT_NEAR(2 * frame.y() + frame.height(), 2 * area.y() + area.height(), 2);
            EXPECT_TRUE(area.contains(frame));
        }
    }
}

// A box shows `message` broken only at its blanks, and only in lines wider
// than `limit`, each as full as it can be.
void ExpectWrappedAtBlanks(const TBoxSeen& box, const QString& message, int limit) {
    const QFontMetrics metrics(box.Font);
    const auto width = [&](const QString& text) { return metrics.horizontalAdvance(text); };
    EXPECT_FALSE(box.LabelWraps) << "the label must show the lines as they are";
    qsizetype shown = 0;
    for (const QString& line : message.split(u'\n')) {
        // The shown lines that make up this line of the message.
        QStringList parts{box.Lines.value(shown++)};
        while (parts.join(u' ') != line && shown < box.Lines.size()) parts << box.Lines[shown++];
        ASSERT_EQ(parts.join(u' '), line) << "a line was broken other than at a blank";
        if (parts.size() > 1) {
            EXPECT_GT(width(line), limit) << "wrapped, but fits: " << line.toStdString();
        }
        for (qsizetype i = 0; i < parts.size(); ++i) {
            EXPECT_GE(box.LabelWidth, width(parts[i])) << "cut off: " << parts[i].toStdString();
            if (parts[i].contains(u' ')) {
                EXPECT_LE(width(parts[i]), limit) << parts[i].toStdString();
            }
            if (i + 1 < parts.size()) {
                EXPECT_GT(width(parts[i] + u' ' + parts[i + 1].section(u' ', 0, 0)), limit)
                    << "broken early: " << parts[i].toStdString();
            }
        }
    }
    EXPECT_EQ(shown, box.Lines.size());
}

TEST_F(MainForm, TheOverwriteQuestionWrapsOnlyLinesWiderThanHalfTheScreen) {
    const int limit = form->screen()->geometry().width() / 2;
    QStringList names;
    for (int length = 40; length <= 100; ++length)
        names << QStringLiteral("Abcdefghij").repeated(10).left(length);
    names << QStringLiteral("Some Class Name With Blanks That Runs On Well Beyond Half The Screen "
                            "And Then Some More Words To Wrap Twice Over In The Question");
    names << QStringLiteral("W").repeated(120);  // one word wider than the limit
    bool nearLimitKept = false;
    bool wrapped = false;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        WriteFile((name + ".hpp").toStdString(), "mine");
        form->EditClass->setText(name);
        TBoxAnswerer answerer({PressKey(Qt::Key_Escape)});
        QTest::mouseClick(form->btnGenerate, Qt::LeftButton);
        ASSERT_EQ(answerer.Seen.size(), 1u);
        const QString first = "File " + name + ".hpp exists.";
        ExpectWrappedAtBlanks(answerer.Seen[0], first + "\nOk to Overwrite?", limit);
        const int firstWidth = QFontMetrics(answerer.Seen[0].Font).horizontalAdvance(first);
        nearLimitKept |= firstWidth > limit - 10 && answerer.Seen[0].Lines.value(0) == first;
        wrapped |= answerer.Seen[0].Lines.size() > 2;
        QFile::remove(name + ".hpp");
        QFile::remove(name + ".cpp");
    }
    EXPECT_TRUE(nearLimitKept) << "no first line came within 10 pixels of the limit unwrapped";
    EXPECT_TRUE(wrapped);
}

// An object whose events throw, as a handler of the window may.
class TThrower : public QObject {
public:
    int Delivered = 0;

protected:
    bool event(QEvent* event) override {
        ++Delivered;
        if (event->type() == QEvent::User) throw std::runtime_error("Something broke");
        return QObject::event(event);
    }
};

TEST(ErrorDisplay, WrapsALongMessageAtItsBlanks) {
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
    QCoreApplication::sendEvent(&thrower, &failing);
    ASSERT_EQ(answerer.Seen.size(), 1u);
    EXPECT_EQ(answerer.Seen[0].Text, "Something broke.");
    EXPECT_EQ(answerer.Seen[0].Caption, ApplicationTitle());
    EXPECT_EQ(answerer.Seen[0].Icon, QMessageBox::Critical);

    QEvent next(static_cast<QEvent::Type>(QEvent::User + 1));
    QCoreApplication::sendEvent(&thrower, &next);
    EXPECT_EQ(thrower.Delivered, 2);
    EXPECT_EQ(answerer.Seen.size(), 1u);
}

}  // namespace
