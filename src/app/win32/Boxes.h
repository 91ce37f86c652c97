// The program's modal message boxes: the system's own, captioned by the
// application title or "Confirm", centred on the screen of the window they
// speak for, their lines wrapped at blanks where wider than half that screen.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace boxes {

// One OK button, which Enter and Escape also press; with or without the
// system's error icon.
void Inform(HWND owner, std::wstring_view caption, std::wstring_view text, bool errorIcon);

// The error box for an error's message (bytes in the ANSI code page): its
// text with the final period, the application title, the error icon.
void ShowError(HWND owner, std::string_view message);

// The overwrite question: "Confirm", the question icon, "&Yes" (default,
// focused first) and "&No", which Escape presses. True only for "&Yes";
// closing the box answers neither.
bool Confirm(HWND owner, std::wstring_view text);

// The text with CR LF as LF, each line wider than half of `owner`'s screen
// broken at blanks, measured in the message boxes' font.
std::wstring WrapForScreen(HWND owner, std::wstring_view text);

}  // namespace boxes
