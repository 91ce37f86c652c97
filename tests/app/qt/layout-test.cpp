// The window's layout: its texts and state at start, every control where the
// design puts it, the picture, and what follows a resize.
#include <QImage>

#include "Application.h"
#include "MainFormTest.h"

namespace {

TEST_F(MainForm, StartsEmptyWithGenerateDisabled) {
    EXPECT_EQ(form->windowTitle(), "New Template");
    EXPECT_EQ(form->windowIconText(), ApplicationTitle()) << "a taskbar shows the icon text";
    EXPECT_EQ(form->EditClass->text(), "");
    EXPECT_EQ(form->EditBase->text(), "");
    EXPECT_EQ(form->EditTemplate->text(), "T");
    EXPECT_FALSE(form->btnGenerate->isEnabled());
    EXPECT_TRUE(form->btnGenerate->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), form->EditClass);
    ASSERT_EQ(form->PageControl1->count(), 1);
    EXPECT_EQ(form->PageControl1->tabText(0), "Template Definition");
    EXPECT_EQ(form->btnGenerate->text(), "Generate");
    EXPECT_EQ(form->btnCancel->text(), "Close");
    EXPECT_EQ(form->btnHelp->text(), "Help");
    EXPECT_FALSE(form->windowIcon().isNull());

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
    const TPlace places[] = {
        {form->PageControl1, {9, 9, 322, 150}}, {form->EditClass, {100, 16, 200, 21}},
        {form->EditBase, {100, 48, 141, 21}},   {form->EditTemplate, {100, 80, 25, 21}},
        {form->Image1, {244, 40, 71, 83}},      {form->btnGenerate, {80, 166, 75, 25}},
        {form->btnCancel, {168, 166, 75, 25}},  {form->btnHelp, {255, 166, 75, 25}},
    };
    for (const TPlace& place : places)
        EXPECT_EQ(place.widget->geometry(), place.rect) << Name(place.widget);
    EXPECT_EQ(form->Panel1->geometry(), form->rect());
    EXPECT_GE(form->TabSheet1->height(), 40 + 83) << "the picture does not fit on its page";
}

TEST_F(MainForm, PageControlFollowsTheWidthButtonsStay) {
    form->resize(form->width() + 100, form->height() + 40);
    EXPECT_EQ(form->PageControl1->geometry(), QRect(9, 9, 422, 150));
    EXPECT_EQ(form->btnGenerate->geometry(), QRect(80, 166, 75, 25));
    EXPECT_EQ(form->btnHelp->geometry(), QRect(255, 166, 75, 25));
    EXPECT_EQ(form->Image1->geometry(), QRect(244, 40, 71, 83));
}

}  // namespace
