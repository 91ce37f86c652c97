// How the window ends: Close ends the program with exit code 0, asking and
// saving nothing.
#include "MainFormTest.h"

namespace {

TEST_F(MainForm, CloseEndsTheProgramWithExitCodeZero) {
    TBoxAnswerer answerer;
    form->EditClass->setText("Stack");
    QTimer::singleShot(0, form.get(),
                       [this] { QTest::mouseClick(form->btnCancel, Qt::LeftButton); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(answerer.Seen.empty()) << "closing asks nothing";
    EXPECT_FALSE(ReadFile("Stack.hpp")) << "closing saves nothing";
}

}  // namespace
