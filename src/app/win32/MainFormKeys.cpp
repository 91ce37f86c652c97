// TForm1's keyboard: Tab's cycle, the default button, and every other key
// as form::DecideKey rules before the control with the focus sees it.
#include "MainForm.h"

#include <vector>

#include "FormRules.h"

using layout::EControl;
using layout::EKind;

namespace {

// The key as the window's rules take it.
form::TKeyPress KeyPress(const MSG& message) {
    form::TKeyPress press;
    press.Shift = GetKeyState(VK_SHIFT) < 0;
    press.Ctrl = GetKeyState(VK_CONTROL) < 0;
    press.Alt = GetKeyState(VK_MENU) < 0;
    if (message.wParam == VK_RETURN) {
        press.Key = form::EKey::Enter;
    } else if (message.wParam == VK_ESCAPE) {
        press.Key = form::EKey::Escape;
    } else if (message.wParam == VK_F1) {
        press.Key = form::EKey::F1;
    } else if (message.wParam >= 'A' && message.wParam <= 'Z') {
        press.Key = form::EKey::Letter;
        press.Letter = static_cast<char>(message.wParam);
    }
    return press;
}

}  // namespace

EControl TForm1::Which(HWND window) const {
    for (size_t i = 1; i < controls_.size(); ++i)
        if (controls_[i] == window) return static_cast<EControl>(i);
    return EControl::Form;
}

void TForm1::MoveFocus(EControl to) {
    const HWND window = Control(to);
    SetFocus(window);
    // Entered from the keyboard, an edit's text is selected, so typing replaces it.
    if (layout::Spec(to).Kind == EKind::LabeledEdit) SendMessageW(window, EM_SETSEL, 0, -1);
}

void TForm1::Tab(bool backwards) {
    static const std::vector<EControl> cycle = layout::TabCycle();
    const int count = static_cast<int>(cycle.size());
    int at = backwards ? count : -1;
    const EControl focused = Which(GetFocus());
    for (int i = 0; i < count; ++i)
        if (cycle[static_cast<size_t>(i)] == focused) at = i;
    for (int step = 1; step <= count; ++step) {
        const int next = ((at + (backwards ? -step : step)) % count + count) % count;
        const HWND window = Control(cycle[static_cast<size_t>(next)]);
        if (IsWindowVisible(window) && IsWindowEnabled(window)) {
            MoveFocus(cycle[static_cast<size_t>(next)]);
            return;
        }
    }
}

void TForm1::MarkDefaultButton(HWND focused) {
    // A button with the focus is the one Enter presses, and looks it;
    // elsewhere Generate is.
    const bool onButton = focused && layout::Spec(Which(focused)).Kind == EKind::Button;
    for (EControl id : {EControl::btnGenerate, EControl::btnCancel, EControl::btnHelp}) {
        const HWND button = Control(id);
        const bool isDefault = onButton ? button == focused : id == EControl::btnGenerate;
        const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE) & 0xFFFF & ~BS_TYPEMASK;
        SendMessageW(button, BM_SETSTYLE, static_cast<WPARAM>(style | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)),
                     TRUE);
    }
}

bool TForm1::PreTranslate(MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    if (!handle_ || (message.hwnd != handle_ && !IsChild(handle_, message.hwnd))) return false;

    const form::TKeyPress press = KeyPress(message);
    if (message.wParam == VK_TAB && !press.Ctrl && !press.Alt) {
        Tab(press.Shift);
        return true;
    }
    const EControl focused = Which(message.hwnd);
    form::EFocus focus = form::EFocus::Elsewhere;
    if (focused != EControl::Form) {
        switch (layout::Spec(focused).Kind) {
            case EKind::Button: focus = form::EFocus::Button; break;
            case EKind::LabeledEdit: focus = form::EFocus::Edit; break;
            case EKind::PageControl: focus = form::EFocus::PageControl; break;
            default: break;
        }
    }
    switch (form::DecideKey(press, focus, IsWindowEnabled(Control(EControl::btnGenerate)))) {
        case form::EKeyAction::PassOn: return false;
        case form::EKeyAction::Swallow: break;
        case form::EKeyAction::PressGenerate: Run(&form::TFormCommands::btnGenerateClick); break;
        case form::EKeyAction::PressFocusedButton:
            SendMessageW(GetParent(message.hwnd), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(message.hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(message.hwnd));
            break;
        case form::EKeyAction::FocusClassName: MoveFocus(EControl::EditClass); break;
        case form::EKeyAction::FocusAncestor: MoveFocus(EControl::EditBase); break;
        case form::EKeyAction::FocusTemplateChar: MoveFocus(EControl::EditTemplate); break;
        case form::EKeyAction::OpenGuide: Run(&form::TFormCommands::OpenGuide); break;
    }
    // An Alt combination still reaches the system (without becoming a
    // character), so that letting Alt go does not open the window menu.
    if (message.message == WM_SYSKEYDOWN) DispatchMessageW(&message);
    return true;
}
