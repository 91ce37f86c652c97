#include "MainForm.h"

#include <commctrl.h>
#include <shellapi.h>

#include <stdexcept>

#include "Application.h"
#include "Boxes.h"
#include "FormRules.h"
#include "Resources.h"
#include "System.h"
#include "Text.h"
#include "WindowConfig.h"

using layout::EControl;
using layout::EKind;

namespace {

constexpr wchar_t kFormClass[] = L"MorvaneForm";
constexpr wchar_t kContainerClass[] = L"MorvaneContainer";
constexpr int kFirstId = 100;

int IdOf(EControl control) {
    return kFirstId + static_cast<int>(control);
}

void RegisterClasses() {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&controls);
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW form{};
        form.cbSize = sizeof form;
        form.lpfnWndProc = DefWindowProcW;  // replaced per window by FormProc
        form.hInstance = instance;
        form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = kFormClass;
        WNDCLASSEXW container = form;
        container.style = CS_HREDRAW | CS_VREDRAW;  // the bevel and the page's pattern follow the size
        container.lpszClassName = kContainerClass;
        return RegisterClassExW(&form) && RegisterClassExW(&container);
    }();
    if (!registered) throw std::runtime_error("cannot register the window's classes");
}

TForm1* FormOf(HWND window) {
    return reinterpret_cast<TForm1*>(GetWindowLongPtrW(GetAncestor(window, GA_ROOT), GWLP_USERDATA));
}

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

std::string HelpAddress() {
    const std::string configured = MORVANE_HELP_URL;
    if (!configured.empty()) return configured;
    return platform::ProgramFolder() + "\\guide.html";
}

}  // namespace

TForm1::TForm1(HWND owner) {
    OpenAddress = [](const std::string& address) {
        // Opened as the shell's default action for the address; whether
        // that worked is not examined.
        ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    Build(owner);
}

TForm1::~TForm1() {
    if (handle_ && IsWindow(handle_)) DestroyWindow(handle_);
    if (font_) DeleteObject(font_);
    if (pageBrush_) DeleteObject(pageBrush_);
    if (picture_) DeleteObject(picture_);
    for (HICON icon : icons_)
        if (icon) DestroyIcon(icon);
}

void TForm1::Build(HWND owner) {
    RegisterClasses();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const layout::TFormSpec& spec = layout::kForm;
    handle_ = CreateWindowExW(0, kFormClass, win32::Wide(spec.Caption).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              spec.Place.Left, spec.Place.Top, spec.Place.Width, spec.Place.Height, owner, nullptr,
                              instance, nullptr);
    if (!handle_) throw std::runtime_error("cannot create the window");
    controls_[static_cast<size_t>(EControl::Form)] = handle_;
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FormProc));

    picture_ = static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDB_PICTURE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    for (const layout::TControlSpec& control : layout::Controls()) CreateControl(control);

    // The window is created where the table says, at the DPI of the screen
    // it lands on; its client area then gets the table's size at that DPI.
    dpi_ = GetDpiForWindow(handle_);
    SetClientArea(layout::Scale(spec.Place.Left, dpi_), layout::Scale(spec.Place.Top, dpi_),
                  layout::Scale(spec.Place.Width, dpi_), layout::Scale(spec.Place.Height, dpi_));
    ApplyDpi(dpi_);
    // Access letters are underlined from the start, not only once Alt is pressed.
    SendMessageW(handle_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
    lastFocus_ = Control(EControl::EditClass);
}

void TForm1::SetClientArea(int left, int top, int width, int height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(handle_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(handle_, GWL_EXSTYLE)), dpi_);
    SetWindowPos(handle_, nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame actually drawn may differ from the one computed (a caption
    // of another height, a moment between two DPIs): the client area decides.
    RECT client;
    GetClientRect(handle_, &client);
    if (client.right != width || client.bottom != height) {
        GetWindowRect(handle_, &frame);
        SetWindowPos(handle_, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                     frame.bottom - frame.top + height - client.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

void TForm1::CreateControl(const layout::TControlSpec& spec) {
    const HWND parent = Control(spec.Parent);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(spec.Id)));
    const std::wstring caption = win32::Wide(spec.Caption);
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    HWND window = nullptr;
    switch (spec.Kind) {
        case EKind::Panel:
            window = CreateWindowExW(WS_EX_CONTROLPARENT, kContainerClass, L"", child | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                     parent, id, instance, nullptr);
            break;
        case EKind::PageControl:
            window = CreateWindowExW(WS_EX_CONTROLPARENT, WC_TABCONTROLW, L"", child | WS_TABSTOP | WS_CLIPCHILDREN,
                                     0, 0, 0, 0, parent, id, instance, nullptr);
            break;
        case EKind::TabSheet: {
            window = CreateWindowExW(WS_EX_CONTROLPARENT, kContainerClass, caption.c_str(), child | WS_CLIPCHILDREN,
                                     0, 0, 0, 0, parent, id, instance, nullptr);
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(caption.c_str());
            SendMessageW(parent, TCM_INSERTITEMW, SendMessageW(parent, TCM_GETITEMCOUNT, 0, 0),
                         reinterpret_cast<LPARAM>(&item));
            break;
        }
        case EKind::LabeledEdit: {
            // The label first, so it stands before its edit in the window order.
            labels_[static_cast<size_t>(spec.Id)] =
                CreateWindowExW(0, WC_STATICW, caption.c_str(), child | SS_LEFTNOWORDWRAP, 0, 0, 0, 0, parent,
                                nullptr, instance, nullptr);
            window = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, win32::Wide(spec.Text).c_str(),
                                     child | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, parent, id, instance, nullptr);
            SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // as long as the system allows
            break;
        }
        case EKind::Image:
            window = CreateWindowExW(0, WC_STATICW, L"", child | SS_OWNERDRAW | SS_NOTIFY, 0, 0, 0, 0, parent, id,
                                     instance, nullptr);
            break;
        case EKind::Button:
            window = CreateWindowExW(0, WC_BUTTONW, caption.c_str(),
                                     child | WS_TABSTOP | BS_NOTIFY | (spec.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                     0, 0, 0, 0, parent, id, instance, nullptr);
            break;
    }
    if (!window) throw std::runtime_error("cannot create the window's control " + std::string(spec.Name));
    if (spec.DisabledAtStart) EnableWindow(window, FALSE);
    if (spec.Kind == EKind::Panel || spec.Kind == EKind::TabSheet) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ContainerProc));
    }
    controls_[static_cast<size_t>(spec.Id)] = window;
}

void TForm1::ApplyDpi(unsigned dpi) {
    dpi_ = dpi;
    const HFONT font = CreateFontW(-layout::Scale(layout::kForm.FontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                   FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, std::wstring(layout::kForm.FontFace).c_str());
    for (size_t i = 1; i < controls_.size(); ++i) {
        for (HWND window : {controls_[i], labels_[i]})
            if (window) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (font_) DeleteObject(font_);
    font_ = font;

    const int sizes[2][2] = {{GetSystemMetricsForDpi(SM_CXICON, dpi), GetSystemMetricsForDpi(SM_CYICON, dpi)},
                             {GetSystemMetricsForDpi(SM_CXSMICON, dpi), GetSystemMetricsForDpi(SM_CYSMICON, dpi)}};
    for (int i = 0; i < 2; ++i) {
        const HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_WINDOW),
                                                         IMAGE_ICON, sizes[i][0], sizes[i][1], 0));
        SendMessageW(handle_, WM_SETICON, i == 0 ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        if (icons_[i]) DestroyIcon(icons_[i]);
        icons_[i] = icon;
    }
    PlaceControls();
}

void TForm1::PlaceControls() {
    if (!Control(EControl::Panel1)) return;  // still being built
    const HDC dc = GetDC(handle_);
    const HGDIOBJ before = SelectObject(dc, font_);
    for (const layout::TControlSpec& spec : layout::Controls()) {
        const HWND window = Control(spec.Id);
        RECT parent;
        GetClientRect(Control(spec.Parent), &parent);
        const auto scale = [this](int pixels) { return layout::Scale(pixels, dpi_); };
        // Left, top, width and height each scaled, so equal sizes stay equal.
        const int left = scale(spec.Place.Left), top = scale(spec.Place.Top);
        RECT place{left, top, left + scale(spec.Place.Width), top + scale(spec.Place.Height)};
        switch (spec.Align) {
            case layout::EAlign::None: break;
            case layout::EAlign::Client: place = parent; break;
            case layout::EAlign::Top: place.right = parent.right - place.left; break;
            case layout::EAlign::Page:
                place = parent;
                SendMessageW(Control(spec.Parent), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&place));
                break;
        }
        SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (const HWND label = Label(spec.Id)) {
            // The label takes the size of its text, and its place from the edit.
            const std::wstring text = win32::WindowText(label);
            RECT extent{};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
            const form::TPoint at =
                form::LabelOrigin({static_cast<int>(place.left), static_cast<int>(place.top)},
                                  static_cast<int>(place.bottom - place.top), static_cast<int>(extent.right),
                                  static_cast<int>(extent.bottom), scale(layout::kForm.LabelSpacing));
            SetWindowPos(label, nullptr, at.X, at.Y, extent.right, extent.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    SelectObject(dc, before);
    ReleaseDC(handle_, dc);
    UpdatePageBackground();
}

void TForm1::UpdatePageBackground() {
    // The page shows the page control's own background, as the system's
    // style draws it (a plain colour or a themed surface): the page control
    // draws itself into a bitmap, and the page's part of it becomes the
    // brush the page and its labels paint with.
    const HWND tabs = Control(EControl::PageControl1), page = Control(EControl::TabSheet1);
    RECT area, pageRect;
    GetClientRect(tabs, &area);
    GetWindowRect(page, &pageRect);
    MapWindowPoints(nullptr, tabs, reinterpret_cast<POINT*>(&pageRect), 2);
    if (area.right <= 0 || area.bottom <= 0 || pageRect.right <= pageRect.left || pageRect.bottom <= pageRect.top)
        return;
    const HDC screen = GetDC(handle_);
    const HDC whole = CreateCompatibleDC(screen), part = CreateCompatibleDC(screen);
    const HBITMAP wholeBitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
    const HBITMAP partBitmap =
        CreateCompatibleBitmap(screen, pageRect.right - pageRect.left, pageRect.bottom - pageRect.top);
    const HGDIOBJ wholeBefore = SelectObject(whole, wholeBitmap), partBefore = SelectObject(part, partBitmap);
    FillRect(whole, &area, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageW(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(whole), PRF_CLIENT | PRF_ERASEBKGND);
    BitBlt(part, 0, 0, pageRect.right - pageRect.left, pageRect.bottom - pageRect.top, whole, pageRect.left,
           pageRect.top, SRCCOPY);
    SelectObject(whole, wholeBefore);
    SelectObject(part, partBefore);
    DeleteDC(whole);
    DeleteDC(part);
    ReleaseDC(handle_, screen);
    DeleteObject(wholeBitmap);
    if (pageBrush_) DeleteObject(pageBrush_);
    pageBrush_ = CreatePatternBrush(partBitmap);
    DeleteObject(partBitmap);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm1::Show() {
    ShowWindow(handle_, SW_SHOWNORMAL);
    SetForegroundWindow(handle_);
    SetFocus(Control(EControl::EditClass));
}

// ---- Handlers ----

void TForm1::EditClassChange() {
    EnableWindow(Control(EControl::btnGenerate),
                 form::GenerateEnabled(win32::Utf8(win32::WindowText(Control(EControl::EditClass)))));
}

void TForm1::btnGenerateClick() {
    Inputs.ClassName = win32::Ansi(win32::WindowText(Control(EControl::EditClass)));
    Inputs.AncestorType = win32::Ansi(win32::WindowText(Control(EControl::EditBase)));
    Inputs.TemplateChar = win32::Ansi(win32::WindowText(Control(EControl::EditTemplate)));
    // The regional settings as they stand now, read as the command line reads them.
    classgen::TTagEnvironment environment;
    environment.Regional = platform::UserRegionalSettings();
    environment.Clock = Clock;
    classgen::GenerateFiles(
        Inputs, [this](const std::string& message) { return AskOverwrite(message); }, environment);
}

void TForm1::btnCancelClick() {
    PostMessageW(handle_, WM_CLOSE, 0, 0);
}

void TForm1::btnHelpClick() {
    boxes::Inform(handle_, ApplicationTitle(), win32::Wide(form::HelpText(MORVANE_SITE_NAME)), false);
}

void TForm1::OnImageClick() {
    OpenAddress(HelpAddress());
}

void TForm1::OpenGuide() {
    OpenAddress(platform::ProgramFolder() + "\\guide.html");
}

bool TForm1::AskOverwrite(const std::string& message) {
    return boxes::Confirm(handle_, win32::FromAnsi(message));
}

void TForm1::Run(THandler handler) {
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        boxes::ShowError(handle_, error.what());
    }
}

// ---- Keyboard ----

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
        case form::EKeyAction::PressGenerate: Run(&TForm1::btnGenerateClick); break;
        case form::EKeyAction::PressFocusedButton:
            SendMessageW(GetParent(message.hwnd), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(message.hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(message.hwnd));
            break;
        case form::EKeyAction::FocusClassName: MoveFocus(EControl::EditClass); break;
        case form::EKeyAction::FocusAncestor: MoveFocus(EControl::EditBase); break;
        case form::EKeyAction::FocusTemplateChar: MoveFocus(EControl::EditTemplate); break;
        case form::EKeyAction::OpenGuide: Run(&TForm1::OpenGuide); break;
    }
    // An Alt combination still reaches the system (without becoming a
    // character), so that letting Alt go does not open the window menu.
    if (message.message == WM_SYSKEYDOWN) DispatchMessageW(&message);
    return true;
}

// ---- Messages ----

LRESULT CALLBACK TForm1::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm1* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->HandleForm(message, wParam, lParam);
}

LRESULT CALLBACK TForm1::ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm1* self = FormOf(window);
    LRESULT result = 0;
    if (self && self->HandleControlMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_ERASEBKGND:
            if (self && window == self->Control(EControl::TabSheet1)) {
                RECT area;
                GetClientRect(window, &area);
                FillRect(reinterpret_cast<HDC>(wParam), &area,
                         self->pageBrush_ ? self->pageBrush_ : GetSysColorBrush(COLOR_BTNFACE));
            }
            return 1;  // the panel paints all of itself
        case WM_PAINT:
            if (self && window == self->Control(EControl::Panel1)) {
                self->PaintPanel(window);
                return 0;
            }
            break;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TForm1::PaintPanel(HWND panel) const {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(panel, &paint);
    RECT area;
    GetClientRect(panel, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);  // the raised bevel, one pixel
    EndPaint(panel, &paint);
}

void TForm1::DrawPicture(const DRAWITEMSTRUCT& item) const {
    // The picture stretched to the control's size.
    BITMAP bitmap{};
    GetObjectW(picture_, sizeof bitmap, &bitmap);
    const HDC source = CreateCompatibleDC(item.hDC);
    const HGDIOBJ before = SelectObject(source, picture_);
    SetStretchBltMode(item.hDC, HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchBlt(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right - item.rcItem.left,
               item.rcItem.bottom - item.rcItem.top, source, 0, 0, bitmap.bmWidth, bitmap.bmHeight, SRCCOPY);
    SelectObject(source, before);
    DeleteDC(source);
}

bool TForm1::HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_COMMAND: {
            const auto from = reinterpret_cast<HWND>(lParam);
            const EControl id = Which(from);
            if (!from || id == EControl::Form) return false;
            switch (HIWORD(wParam)) {
                case BN_CLICKED:  // also STN_CLICKED, which has the same code
                    if (id == EControl::btnGenerate) Run(&TForm1::btnGenerateClick);
                    else if (id == EControl::btnCancel) Run(&TForm1::btnCancelClick);
                    else if (id == EControl::btnHelp) Run(&TForm1::btnHelpClick);
                    else if (id == EControl::Image1) Run(&TForm1::OnImageClick);
                    break;
                case EN_CHANGE:
                    if (id == EControl::EditClass) Run(&TForm1::EditClassChange);
                    break;
                case BN_SETFOCUS:
                case BN_KILLFOCUS:
                    if (layout::Spec(id).Kind == EKind::Button)
                        MarkDefaultButton(HIWORD(wParam) == BN_SETFOCUS ? from : nullptr);
                    break;
                default: break;
            }
            result = 0;
            return true;
        }
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.hwndItem != Control(EControl::Image1)) return false;
            DrawPicture(item);
            result = TRUE;
            return true;
        }
        case WM_CTLCOLOREDIT:
            if (reinterpret_cast<HWND>(lParam) != Control(EControl::EditClass)) return false;
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
            return true;
        case WM_CTLCOLORSTATIC: {
            // Labels on the page: its background, lined up with the page's.
            const auto label = reinterpret_cast<HWND>(lParam);
            if (GetParent(label) != Control(EControl::TabSheet1) || !pageBrush_) return false;
            RECT place;
            GetWindowRect(label, &place);
            MapWindowPoints(nullptr, Control(EControl::TabSheet1), reinterpret_cast<POINT*>(&place), 2);
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            SetBrushOrgEx(dc, -place.left, -place.top, nullptr);
            result = reinterpret_cast<LRESULT>(pageBrush_);
            return true;
        }
        default: return false;
    }
}

LRESULT TForm1::HandleForm(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleControlMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) PlaceControls();
            return 0;
        case WM_DPICHANGED: {
            // Moved to a screen of another DPI (or the DPI changed): all
            // again at the new one, where the system suggests, with the
            // client area scaled exactly.
            const unsigned from = dpi_, to = LOWORD(wParam);
            RECT client;
            GetClientRect(handle_, &client);
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            dpi_ = to;
            SetClientArea(suggested.left, suggested.top, MulDiv(client.right, static_cast<int>(to), static_cast<int>(from)),
                          MulDiv(client.bottom, static_cast<int>(to), static_cast<int>(from)));
            ApplyDpi(to);
            return 0;
        }
        case WM_ACTIVATE:
            // The focus leaves with the window and comes back where it was.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(handle_, focus)) lastFocus_ = focus;
                return 0;
            }
            if (HIWORD(wParam)) return 0;  // minimized
            [[fallthrough]];
        case WM_SETFOCUS: {
            const HWND back = lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)
                                  ? lastFocus_
                                  : Control(EControl::EditClass);
            SetFocus(back);
            return 0;
        }
        case WM_CHANGEUISTATE:
            // Keep the access letters underlined.
            if (LOWORD(wParam) == UIS_SET && (HIWORD(wParam) & UISF_HIDEACCEL)) {
                const WORD rest = HIWORD(wParam) & ~UISF_HIDEACCEL;
                if (!rest) return 0;
                wParam = MAKEWPARAM(UIS_SET, rest);
            }
            break;
        case WM_SYSCOMMAND:
            // The taskbar's window minimizes, and with it this one.
            if ((wParam & 0xFFF0) == SC_MINIMIZE && GetWindow(handle_, GW_OWNER)) {
                ShowWindow(GetWindow(handle_, GW_OWNER), SW_MINIMIZE);
                return 0;
            }
            break;
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
            SendMessageW(Control(EControl::PageControl1), message, wParam, lParam);
            UpdatePageBackground();
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY: {
            const HWND window = handle_;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            handle_ = nullptr;
            return DefWindowProcW(window, message, wParam, lParam);
        }
        default: break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}
