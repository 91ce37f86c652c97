// The window's handlers, written once for both windows: what a change of the
// class name, Generate, Close, Help, the picture and F1 do. Each window wires
// its controls to them and does the little only its toolkit can (below).
#pragma once

#include <string>

#include "ClassGen.h"
#include "FormRules.h"
#include "Platform.h"

namespace form {

class TFormCommands {
public:
    // Templates, outputs and samples are read and written through `system`.
    explicit TFormCommands(classgen::TPlatform& system = classgen::Platform()) : system_(system) {}
    virtual ~TFormCommands() = default;

    // Handlers, one per control event.
    void EditClassChange();
    void btnGenerateClick();
    void btnCancelClick();
    void btnHelpClick();
    void OnImageClick();
    // F1, from anywhere in the window: the guide shipped with the program,
    // whatever address the picture opens. With no program to open it, an
    // error for the error box says where it lies.
    void OpenGuide();
    // At start, before the user types: in a folder that holds neither
    // template, asks whether to copy the samples there. Yes copies them as
    // "morvane-cli init" does, never replacing a file; No leaves the folder
    // as it is. A failure to copy raises an error for the error box.
    void OfferSampleTemplates();

    // The inputs of the last generation; HasBase is kept between commands.
    classgen::TTemplateInputs Inputs;
    // The clock that "date" and "time" read; tests fix it.
    classgen::TClock Clock = classgen::SystemLocalTime;
    // The web address the picture opens, empty for the guide: the build's
    // setting; tests change it.
    std::string HelpUrl = ConfiguredHelpAddress();
    // The folder the samples are found from; empty: the program's own.
    // Tests change it.
    std::string ProgramFolder;

protected:
    enum class EEdit { ClassName, Ancestor, TemplateChar };

    // What the window does for the handlers, in its own toolkit.
    // An edit's text as it stands, in the core's bytes.
    virtual std::string EditText(EEdit edit) const = 0;
    // Generate enabled or not, for the class name as it stands now.
    virtual void ShowGenerate(bool enabled) = 0;
    // The Confirm question (the overwrite question's box); true only for "&Yes".
    virtual bool AskOverwrite(const std::string& message) = 0;
    // A message (UTF-8) in the application's box: its title, OK, no icon.
    virtual void Inform(const std::string& text) = 0;
    virtual void OpenWebAddress(const std::string& address) = 0;
    // Hands the guide to the program that opens it; false when none did.
    virtual bool OpenGuideFile() = 0;
    // Where the guide lies, as the user would type it, in the core's bytes.
    virtual std::string GuideFileName() const = 0;
    virtual void CloseWindow() = 0;

private:
    classgen::TPlatform& system_;
};

}  // namespace form
