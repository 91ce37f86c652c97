#include "FormRules.h"

#include "Errors.h"

namespace form {

bool GenerateEnabled(std::string_view classNameText) {
    return !classNameText.empty();
}

std::string ErrorText(std::string_view message) {
    return classgen::WithFinalPeriod(message);
}

std::string HelpText(std::string_view siteName) {
    return "Please read the article on " + std::string(siteName) + " for more help!";
}

std::string GenerateToolTip(std::string_view classNameText, std::string_view folder) {
    const std::string name = classNameText.empty() ? std::string("Name") : std::string(classNameText);
    return "Writes " + name + ".hpp and " + name + ".cpp into " + std::string(folder);
}

std::string TitleFromExecutable(std::string_view path, const TLowerCase& lower) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty()) return {};
    // The first character whole: a UTF-8 lead byte and its continuation bytes.
    size_t first = 1;
    while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) ++first;
    return std::string(name.substr(0, first)) + lower(name.substr(first));
}

namespace {

// The edit whose access letter this is, if any.
EKeyAction FocusFor(char letter) {
    switch (letter) {
        case 'C':
        case 'c': return EKeyAction::FocusClassName;
        case 'A':
        case 'a': return EKeyAction::FocusAncestor;
        case 'T':
        case 't': return EKeyAction::FocusTemplateChar;
        default: return EKeyAction::PassOn;
    }
}

}  // namespace

EKeyAction DecideKey(const TKeyPress& key, EFocus focus, bool generateEnabled) {
    switch (key.Key) {
        case EKey::Enter:
            if (key.Shift || key.Ctrl || key.Alt) return EKeyAction::Swallow;
            if (focus == EFocus::Button) return EKeyAction::PressFocusedButton;
            return generateEnabled ? EKeyAction::PressGenerate : EKeyAction::Swallow;
        case EKey::Escape:
            return EKeyAction::Swallow;
        case EKey::Letter:
            if (key.Ctrl) return EKeyAction::PassOn;
            if (key.Alt) return FocusFor(key.Letter);
            // On a button a letter types nothing, so the plain letter (or
            // with Shift, as on a keyboard with caps) acts as its access key.
            if (focus == EFocus::Button) return FocusFor(key.Letter);
            return EKeyAction::PassOn;
        case EKey::Other:
            return EKeyAction::PassOn;
        case EKey::F1:
            return key.Shift || key.Ctrl || key.Alt ? EKeyAction::PassOn : EKeyAction::OpenGuide;
    }
    return EKeyAction::PassOn;
}

}  // namespace form
