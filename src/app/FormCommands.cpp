// The window's handlers, as FormCommands.h describes them.
#include "FormCommands.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "SampleTemplates.h"
#include "SourceDateEpoch.h"
#include "System.h"

namespace form {

void TFormCommands::EditClassChange() {
    ShowGenerate(GenerateEnabled(EditText(EEdit::ClassName)));
}

void TFormCommands::btnGenerateClick() {
    Inputs.ClassName = EditText(EEdit::ClassName);
    Inputs.AncestorType = EditText(EEdit::Ancestor);
    Inputs.TemplateChar = EditText(EEdit::TemplateChar);
    // The regional settings as they stand when a date or time is first met,
    // read as the command line reads them.
    classgen::TTagEnvironment environment;
    environment.ReadRegional = platform::UserRegionalSettings;
    // SOURCE_DATE_EPOCH pins the moment as it does on the command line, so
    // both write the same bytes.
    auto pinned = platform::SourceDateEpochClock();
    environment.Clock = pinned ? std::move(*pinned) : Clock;
    classgen::GenerateFiles(
        Inputs, [this](const std::string& fileName) { return AskOverwrite(classgen::OverwriteMessage(fileName)); },
        environment, nullptr, system_);
}

void TFormCommands::btnCancelClick() {
    CloseWindow();
}

void TFormCommands::btnHelpClick() {
    Inform(HelpText(HelpSiteName()));
}

void TFormCommands::OnImageClick() {
    // Whether it opened is not examined: the picture stays silent.
    if (HelpUrl.empty()) OpenGuideFile();
    else OpenWebAddress(HelpUrl);
}

void TFormCommands::OpenGuide() {
    if (!OpenGuideFile()) throw std::runtime_error(GuideNotOpened(GuideFileName()));
}

void TFormCommands::OfferSampleTemplates() {
    if (!platform::TemplateAbsent("Morvane.h") || !platform::TemplateAbsent("Morvane.c")) return;
    const std::string folder = platform::NameOf(std::filesystem::current_path());
    if (!AskOverwrite(SamplesQuestion(folder))) return;
    const std::string program = ProgramFolder.empty() ? platform::ProgramFolder() : ProgramFolder;
    platform::WriteSampleTemplates(
        platform::ReadSampleTemplates(platform::SampleTemplatesFolder(program)), false, system_);
}

}  // namespace form
