// The Win32 application: its title, the taskbar's hidden window that owns
// the main window, and the message loop.
#include "Application.h"

#include <stdexcept>

#include "FormRules.h"
#include "Resources.h"
#include "Text.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvaneApplication";
constexpr UINT kActivateForm = WM_APP + 1;

}  // namespace

const std::wstring& ApplicationTitle() {
    static const std::wstring title = [] {
        std::wstring path(32768, L'\0');
        path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
        const auto lower = [](std::string_view utf8) {
            std::wstring text = win32::Wide(utf8);
            CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
            return win32::Utf8(text);
        };
        return win32::Wide(form::TitleFromExecutable(win32::Utf8(path), lower));
    }();
    return title;
}

TApplication::TApplication() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAIN));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);

    // In the middle of the primary screen, where minimizing and restoring
    // seem to start and end.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
    handle_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, ApplicationTitle().c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x, y, 0, 0,
                              nullptr, nullptr, instance, this);
    if (!handle_) throw std::runtime_error("cannot create the application's window");
    SetIcons();
}

TApplication::~TApplication() {
    if (handle_) DestroyWindow(handle_);
    for (HICON icon : icons_)
        if (icon) DestroyIcon(icon);
}

void SetWindowIcons(HWND window, int resource, UINT dpi, HICON (&icons)[2]) {
    const int sizes[2][2] = {{GetSystemMetricsForDpi(SM_CXICON, dpi), GetSystemMetricsForDpi(SM_CYICON, dpi)},
                             {GetSystemMetricsForDpi(SM_CXSMICON, dpi), GetSystemMetricsForDpi(SM_CYSMICON, dpi)}};
    for (int i = 0; i < 2; ++i) {
        const HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                                         IMAGE_ICON, sizes[i][0], sizes[i][1], 0));
        SendMessageW(window, WM_SETICON, i == 0 ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        if (icons[i]) DestroyIcon(icons[i]);
        icons[i] = icon;
    }
}

void TApplication::SetIcons() { SetWindowIcons(handle_, IDI_MAIN, GetDpiForWindow(handle_), icons_); }

void TApplication::Show(int showCommand) {
    const bool minimized = showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
                           showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_FORCEMINIMIZE;
    ShowWindow(handle_, minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNA);
}

int TApplication::Run(const std::function<bool(MSG&)>& preTranslate) {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (preTranslate && preTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

void TApplication::ActivateForm() {
    if (!form_ || !IsWindow(form_) || IsIconic(handle_)) return;
    // The question or an error box while one is open, else the main window.
    const HWND target = GetLastActivePopup(form_);
    if (IsWindowVisible(target) && IsWindowEnabled(target)) SetForegroundWindow(target);
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TApplication*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->handle_ = window;
    }
    auto* self = reinterpret_cast<TApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TApplication::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            // The taskbar's button or Alt+Tab chose the program: the main
            // window (or its open box) takes over once this message is done.
            if (LOWORD(wParam) != WA_INACTIVE) PostMessageW(handle_, kActivateForm, 0, 0);
            return 0;
        case kActivateForm:
            ActivateForm();
            return 0;
        case WM_SYSCOMMAND:
            // Close from the taskbar closes the main window, unless a box is
            // open there: then the box comes forward, as for a closed window.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                if (form_ && IsWindow(form_) && IsWindowEnabled(form_)) PostMessageW(form_, WM_CLOSE, 0, 0);
                else ActivateForm();
                return 0;
            }
            break;
        case WM_CLOSE:
            if (form_ && IsWindow(form_) && IsWindowEnabled(form_)) PostMessageW(form_, WM_CLOSE, 0, 0);
            return 0;
        case WM_SIZE:
            // The main window goes and comes with the taskbar's button.
            if (form_ && IsWindow(form_)) {
                if (wParam == SIZE_MINIMIZED && IsWindowVisible(form_)) {
                    ShowWindow(form_, SW_HIDE);
                    formHidden_ = true;
                } else if (wParam == SIZE_RESTORED && formHidden_) {
                    formHidden_ = false;
                    ShowWindow(form_, SW_SHOWNA);
                    PostMessageW(handle_, kActivateForm, 0, 0);
                }
            }
            return 0;
        case WM_GETMINMAXINFO:
            // No size at all: the window is only a button on the taskbar.
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{0, 0};
            return 0;
        case WM_DPICHANGED:
            SetIcons();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}
