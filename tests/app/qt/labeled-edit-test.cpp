// The Qt labelled edit: its caption placed left of the edit by the
// window rules, and kept there as text, font and edit change.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <cmath>

#include "LabeledEdit.h"
#include "MainForm.h"

namespace {

// The caption rule: right edge `spacing` pixels left of the edit, top at the
// edit's top plus half the height difference with the fraction dropped
// (toward zero, also when the caption is the taller one), sized to its text.
void ExpectCaptionPlaced(const TLabeledEdit& edit, int spacing = 3) {
    const QLabel& label = *edit.EditLabel();
    const int difference = edit.height() - label.height();
    EXPECT_EQ(label.size(), label.sizeHint()) << edit.objectName().toStdString();
    EXPECT_EQ(label.x() + label.width() + spacing, edit.x()) << edit.objectName().toStdString();
    EXPECT_EQ(label.y(), edit.y() + static_cast<int>(std::trunc(difference / 2.0)))
        << edit.objectName().toStdString() << " height difference " << difference;
}

}  // namespace

TEST(LabeledEdit, TheFormsCaptionsSitLeftOfTheirEdits) {
    TForm1 form;
    form.show();
    for (TLabeledEdit* edit : {form.EditClass, form.EditBase, form.EditTemplate}) {
        ExpectCaptionPlaced(*edit);
        EXPECT_EQ(edit->EditLabel()->buddy(), edit);
        EXPECT_TRUE(edit->EditLabel()->isVisible());
        EXPECT_GE(edit->EditLabel()->x(), 0) << "caption cut off on the left";
    }
    EXPECT_EQ(form.EditClass->EditLabel()->text(), "&Class Name:");
    EXPECT_EQ(form.EditBase->EditLabel()->text(), "&Ancestor type:");
    EXPECT_EQ(form.EditTemplate->EditLabel()->text(), "&Template Char:");
}

TEST(LabeledEdit, CaptionKeepsItsPlaceAsTextFontAndEditChange) {
    struct TCase {
        QRect edit;
        int fontPixels;
        QString text;
    };
    // Small and large fonts give caption heights of both parities, shorter
    // and taller than the edit.
    const TCase cases[] = {
        {{100, 16, 200, 21}, 11, "&Class Name:"},
        {{100, 16, 200, 21}, 12, "&Class Name:"},
        {{150, 40, 60, 20}, 13, "A much longer caption:"},
        {{200, 40, 60, 20}, 30, "&Tall"},
        {{200, 40, 60, 21}, 31, "&Tall"},
    };
    for (const TCase& c : cases) {
        QWidget parent;
        parent.resize(400, 200);
        TLabeledEdit edit(&parent);
        edit.setObjectName("edit");
        edit.setGeometry(c.edit);
        edit.setLabelText(c.text);
        parent.show();
        ExpectCaptionPlaced(edit);

        // A font set on the parent reaches the caption, which resizes itself.
        QFont font = parent.font();
        font.setPixelSize(c.fontPixels);
        parent.setFont(font);
        ExpectCaptionPlaced(edit);

        edit.setLabelText(c.text + " and more");
        ExpectCaptionPlaced(edit);

        edit.setGeometry(c.edit.translated(20, 5).adjusted(0, 0, 0, 4));
        ExpectCaptionPlaced(edit);

        edit.setLabelSpacing(7);
        ExpectCaptionPlaced(edit, 7);

        edit.hide();
        EXPECT_FALSE(edit.EditLabel()->isVisible());
        edit.show();
        EXPECT_TRUE(edit.EditLabel()->isVisible());
    }
}
