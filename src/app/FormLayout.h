// The window as data: every control's kind, parent, texts and place in
// pixels at 96 dots per inch. The Win32 window is built from this table at
// start-up and places its controls from it again at every change of DPI;
// the Qt window's form (MainForm.ui) is tested against it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace layout {

enum class EControl {
    Form,
    Panel1,
    PageControl1,
    TabSheet1,
    EditClass,
    EditBase,
    EditTemplate,
    Image1,
    btnGenerate,
    btnCancel,
    btnHelp,
};
inline constexpr int kControlCount = 11;  // Form included

enum class EKind { Panel, PageControl, TabSheet, LabeledEdit, Image, Button };

// How a control finds its place: the table's, or one its parent gives.
enum class EAlign {
    None,    // the table's place, kept when the window is resized
    Client,  // the parent's whole client area
    Top,     // the table's left, top and height; as wide as the parent less the left margin twice
    Page,    // the page area of its page control
};

struct TBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

struct TControlSpec {
    EControl Id;
    std::string_view Name;
    EKind Kind;
    EControl Parent;
    EAlign Align;
    TBox Place;                    // in the parent's client area
    std::string_view Caption;      // a button's or page's caption, an edit's label ("&" marks the access letter)
    std::string_view Text;         // an edit's text at start
    int TabOrder = -1;             // among the parent's controls; -1: Tab passes it by
    bool Default = false;          // the window's default button
    bool DisabledAtStart = false;
    bool WhiteBackground = false;
};

struct TFormSpec {
    TBox Place;  // the frame's corner on the screen; the client area's size
    std::string_view Caption;
    std::wstring_view FontFace;
    int FontHeight;    // character height in pixels
    int LabelSpacing;  // between an edit's label and the edit
};

extern const TFormSpec kForm;

// The controls in parent order: a parent before its children.
std::span<const TControlSpec> Controls();
const TControlSpec& Spec(EControl id);

// The order in which Tab visits the controls: each parent's controls by
// their tab order, a control's own children right after it.
std::vector<EControl> TabCycle();

// A length at 96 dots per inch, at `dpi`.
int Scale(int pixels, unsigned dpi);

}  // namespace layout
