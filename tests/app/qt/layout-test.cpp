// The window's layout: its texts and state at start, every control where the
// shared design (FormLayout) puts it, the picture, and what follows a resize.
#include <QImage>
#include <QPushButton>

#include <string>

#include "Application.h"
#include "FormLayout.h"
#include "LabeledEdit.h"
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

    EXPECT_EQ(form->pos(), QPoint(layout::kForm.Place.Left, layout::kForm.Place.Top));
    EXPECT_EQ(form->size(), QSize(layout::kForm.Place.Width, layout::kForm.Place.Height));
    EXPECT_EQ(form->windowTitle().toStdString(), layout::kForm.Caption);
}

// The form (MainForm.ui) is the design the Win32 window is built from: each
// control of the shared table stands where the table puts it, with its
// texts and its state at start.
TEST_F(MainForm, TheFormIsTheSharedDesign) {
    using layout::EKind;
    for (const layout::TControlSpec& spec : layout::Controls()) {
        const QString name = QString::fromUtf8(spec.Name.data(), static_cast<int>(spec.Name.size()));
        const QWidget* widget = form->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << spec.Name;
        const layout::TBox& p = spec.Place;
        switch (spec.Align) {
            case layout::EAlign::Client: EXPECT_EQ(widget->geometry(), form->rect()) << spec.Name; break;
            case layout::EAlign::Page: break;  // the page control places its pages
            default: EXPECT_EQ(widget->geometry(), QRect(p.Left, p.Top, p.Width, p.Height)) << spec.Name;
        }
        const std::string caption(spec.Caption), text(spec.Text);
        switch (spec.Kind) {
            case EKind::TabSheet:
                EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->indexOf(const_cast<QWidget*>(widget)))
                              .toStdString(),
                          caption);
                break;
            case EKind::LabeledEdit: {
                const auto* edit = qobject_cast<const TLabeledEdit*>(widget);
                ASSERT_NE(edit, nullptr) << spec.Name;
                EXPECT_EQ(edit->labelText().toStdString(), caption) << spec.Name;
                EXPECT_EQ(edit->text().toStdString(), text) << spec.Name;
                break;
            }
            case EKind::Button: {
                const auto* button = qobject_cast<const QPushButton*>(widget);
                ASSERT_NE(button, nullptr) << spec.Name;
                EXPECT_EQ(button->text().toStdString(), caption) << spec.Name;
                EXPECT_EQ(button->isDefault(), spec.Default) << spec.Name;
                break;
            }
            default: break;
        }
        EXPECT_EQ(widget->isEnabled(), !spec.DisabledAtStart) << spec.Name;
    }
    EXPECT_GE(form->TabSheet1->height(), 40 + 83) << "the picture does not fit on its page";
}

TEST_F(MainForm, PageControlFollowsTheWidthButtonsStay) {
    form->resize(form->width() + 100, form->height() + 40);
    // Along the top: as wide as the window less its margins; the rest stays.
    const auto place = [](layout::EControl id, int wider = 0) {
        const layout::TBox& p = layout::Spec(id).Place;
        return QRect(p.Left, p.Top, p.Width + wider, p.Height);
    };
    EXPECT_EQ(form->PageControl1->geometry(), place(layout::EControl::PageControl1, 100));
    EXPECT_EQ(form->btnGenerate->geometry(), place(layout::EControl::btnGenerate));
    EXPECT_EQ(form->btnHelp->geometry(), place(layout::EControl::btnHelp));
    EXPECT_EQ(form->Image1->geometry(), place(layout::EControl::Image1));
}

}  // namespace
