// TForm1's life and its handlers: what Generate, Close, Help, the picture and
// F1 do. The window is built in MainFormBuild.cpp; its keys are in
// MainFormKeys.cpp, its messages in MainFormMessages.cpp.
#include "MainForm.h"

#include <shellapi.h>

#include "Application.h"
#include "Boxes.h"
#include "FormRules.h"
#include "System.h"
#include "Text.h"
#include "WindowConfig.h"

using layout::EControl;

namespace {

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


void TForm1::Show() {
    ShowWindow(handle_, SW_SHOWNORMAL);
    SetForegroundWindow(handle_);
    SetFocus(Control(EControl::EditClass));
}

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
