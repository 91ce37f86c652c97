// The application: its title, the hidden window that stands for it on the
// taskbar, and the message loop.
//
// The taskbar names a program's button after the window it belongs to. The
// main window's title bar says "New Template" while the button says the
// application title, so the button belongs to a window of the application's
// own: visible but of no size, unowned, captioned with the title and showing
// the main icon. The main window is owned by it, which keeps it off the
// taskbar; activating, minimizing, restoring and closing pass between them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The executable's file name by the title rule: "MORVANE.EXE" is "Morvane".
const std::wstring& ApplicationTitle();

// Gives `window` the icon resource `resource` at the sizes of `dpi`, big and
// small, destroying the icons it had in `icons`.
void SetWindowIcons(HWND window, int resource, UINT dpi, HICON (&icons)[2]);

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The taskbar's window, the owner of the main window.
    HWND Handle() const { return handle_; }

    // The window the taskbar's button stands for.
    void SetMainForm(HWND form) { form_ = form; }

    // Shows the taskbar's button as the program was asked to start (normal
    // or minimized).
    void Show(int showCommand);

    // Runs the message loop until the main window ends it; `preTranslate`
    // sees every message first and returns true for one it has used.
    // Returns the exit code.
    int Run(const std::function<bool(MSG&)>& preTranslate);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void ActivateForm();
    void SetIcons();

    HWND handle_ = nullptr;
    HWND form_ = nullptr;
    bool formHidden_ = false;  // by minimizing
    HICON icons_[2] = {};
};
