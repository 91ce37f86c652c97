// The system's message boxes, renamed, centred and wrapped as Boxes.h
// describes them.
#include "Boxes.h"

#include <cwchar>

#include "Application.h"
#include "FormRules.h"
#include "Text.h"

namespace boxes {

namespace {

// What happens to the next box this thread opens, once it is laid out and
// about to be shown: its buttons renamed, and the box moved to the centre.
struct TPending {
    HWND Owner = nullptr;
    const wchar_t* OkCaption = nullptr;
    const wchar_t* CancelCaption = nullptr;
    HHOOK Hook = nullptr;
};
thread_local TPending* pending = nullptr;

HMONITOR ScreenOf(HWND owner) {
    return owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

MONITORINFO InfoOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info;
}

LRESULT CALLBACK BeforeShowing(int code, WPARAM wParam, LPARAM lParam) {
    TPending* box = pending;
    wchar_t kind[16];
    const HWND window = reinterpret_cast<HWND>(wParam);
    // The system's message box is a dialog: the first dialog activated is ours.
    if (box && code == HCBT_ACTIVATE && GetClassNameW(window, kind, 16) && std::wcscmp(kind, L"#32770") == 0) {
        if (box->OkCaption) SetDlgItemTextW(window, IDOK, box->OkCaption);
        if (box->CancelCaption) SetDlgItemTextW(window, IDCANCEL, box->CancelCaption);
        RECT frame;
        GetWindowRect(window, &frame);
        const RECT area = InfoOf(ScreenOf(box->Owner)).rcWork;
        SetWindowPos(window, nullptr, area.left + (area.right - area.left - (frame.right - frame.left)) / 2,
                     area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        UnhookWindowsHookEx(box->Hook);
        box->Hook = nullptr;
        pending = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

int Show(HWND owner, std::wstring_view caption, std::wstring_view text, UINT type,
         const wchar_t* okCaption = nullptr, const wchar_t* cancelCaption = nullptr) {
    // A hidden owner (none shown yet) would leave the box behind other programs.
    if (owner && !IsWindowVisible(owner)) owner = nullptr;
    const std::wstring wrapped = WrapForScreen(owner, text);
    const std::wstring title(caption);
    TPending box{owner, okCaption, cancelCaption, nullptr};
    box.Hook = SetWindowsHookExW(WH_CBT, BeforeShowing, nullptr, GetCurrentThreadId());
    pending = &box;
    const int answer = MessageBoxW(owner, wrapped.c_str(), title.c_str(), type | (owner ? 0 : MB_SETFOREGROUND));
    if (box.Hook) UnhookWindowsHookEx(box.Hook);
    pending = nullptr;
    return answer;
}

}  // namespace

std::wstring WrapForScreen(HWND owner, std::wstring_view text) {
    std::wstring plain(text);
    for (size_t at = plain.find(L"\r\n"); at != std::wstring::npos; at = plain.find(L"\r\n", at))
        plain.erase(at, 1);

    const RECT screen = InfoOf(ScreenOf(owner)).rcMonitor;
    const int limit = (screen.right - screen.left) / 2;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                               owner ? GetDpiForWindow(owner) : GetDpiForSystem());
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ before = SelectObject(dc, font);
    const auto width = [dc](std::string_view utf8) {
        const std::wstring line = win32::Wide(utf8);
        SIZE size{};
        GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::string wrapped = form::WrapAtBlanks(win32::Utf8(plain), width, limit);
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return win32::Wide(wrapped);
}

void Inform(HWND owner, std::wstring_view caption, std::wstring_view text, bool errorIcon) {
    Show(owner, caption, text, MB_OK | (errorIcon ? MB_ICONERROR : 0));
}

void ShowError(HWND owner, std::string_view message) {
    Inform(owner, ApplicationTitle(), win32::FromAnsi(form::ErrorText(message)), true);
}

bool Confirm(HWND owner, std::wstring_view text) {
    // A Yes/No box takes neither Escape nor its close box: OK and Cancel,
    // renamed, take both, and only OK is consent.
    static const std::wstring yes = win32::Wide(form::kYesCaption);
    static const std::wstring no = win32::Wide(form::kNoCaption);
    return Show(owner, win32::Wide(form::kConfirmCaption), text, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1,
                yes.c_str(), no.c_str()) == IDOK;
}

}  // namespace boxes
