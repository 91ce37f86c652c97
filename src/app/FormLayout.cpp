// The window's design as a table: each control's kind, parent, texts and
// place at 96 DPI, and the Tab order and scaling read from it. The Win32
// window is built from it; the Qt window's form is tested against it.
#include "FormLayout.h"

#include <algorithm>
#include <stdexcept>

#include "FormRules.h"

namespace layout {

// 340 x 201 inside a 4-pixel sizing frame and a 19-pixel caption measures
// 348 x 228 outside. The client area is what the controls are placed in, so
// it is kept whatever frame the system draws.
const TFormSpec kForm = {{235, 100, 340, 201}, form::kCaption, L"MS Sans Serif", 11, 3};

namespace {

using enum EControl;

// Panel1: a 1-pixel raised bevel and an 8-pixel border, so its controls
// start at 9, 9.
constexpr TControlSpec kControls[] = {
    {Panel1, "Panel1", EKind::Panel, Form, EAlign::Client, {0, 0, 340, 201}, "", "", -1},
    {PageControl1, "PageControl1", EKind::PageControl, Panel1, EAlign::Top, {9, 9, 322, 150}, "", "", 0},
    {TabSheet1, "TabSheet1", EKind::TabSheet, PageControl1, EAlign::Page, {}, form::kPageCaption, "", -1},
    {EditClass, "EditClass", EKind::LabeledEdit, TabSheet1, EAlign::None, {100, 16, 200, 21}, form::kClassLabel,
     "", 0, false, false, true},
    {EditBase, "EditBase", EKind::LabeledEdit, TabSheet1, EAlign::None, {100, 48, 141, 21}, form::kAncestorLabel,
     "", 1},
    {EditTemplate, "EditTemplate", EKind::LabeledEdit, TabSheet1, EAlign::None, {100, 80, 25, 21},
     form::kTemplateCharLabel, form::kTemplateCharAtStart, 2},
    {Image1, "Image1", EKind::Image, TabSheet1, EAlign::None, {244, 40, 71, 83}, "", "", -1},
    {btnGenerate, "btnGenerate", EKind::Button, Panel1, EAlign::None, {80, 166, 75, 25}, form::kGenerateCaption, "",
     1, true, true},
    {btnCancel, "btnCancel", EKind::Button, Panel1, EAlign::None, {168, 166, 75, 25}, form::kCloseCaption, "", 2},
    {btnHelp, "btnHelp", EKind::Button, Panel1, EAlign::None, {255, 166, 75, 25}, form::kHelpCaption, "", 3},
};

void AddInTabOrder(EControl parent, std::vector<EControl>& cycle) {
    std::vector<const TControlSpec*> children;
    for (const TControlSpec& spec : kControls)
        if (spec.Parent == parent) children.push_back(&spec);
    std::stable_sort(children.begin(), children.end(),
                     [](const TControlSpec* a, const TControlSpec* b) { return a->TabOrder < b->TabOrder; });
    for (const TControlSpec* child : children) {
        if (child->TabOrder >= 0) cycle.push_back(child->Id);
        AddInTabOrder(child->Id, cycle);
    }
}

}  // namespace

std::span<const TControlSpec> Controls() {
    return kControls;
}

const TControlSpec& Spec(EControl id) {
    for (const TControlSpec& spec : kControls)
        if (spec.Id == id) return spec;
    throw std::logic_error("no such control in the layout");
}

std::vector<EControl> TabCycle() {
    std::vector<EControl> cycle;
    AddInTabOrder(Form, cycle);
    return cycle;
}

int Scale(int pixels, unsigned dpi) {
    // Rounded half away from zero, as Windows scales its own lengths.
    const long long scaled = static_cast<long long>(pixels) * dpi;
    return static_cast<int>((scaled + (scaled < 0 ? -48 : 48)) / 96);
}

}  // namespace layout
