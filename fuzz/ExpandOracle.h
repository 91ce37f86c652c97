// Cross-checks the two ways a template is read: the expansion of its bytes
// in memory, ordered by where each failure stands, must give exactly what
// reading the file through its window gives (same text, or same error).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ClassGen.h"
#include "Expand.h"
#include "TagParams.h"
#include "TemplateFile.h"

namespace oracle {

inline std::optional<std::string> StackTag(std::string_view name) {
    static const classgen::TTemplateInputs in{"Stack", "List", "T", true};
    if (name == "date" || name == "time") return "<" + std::string(name) + ">";  // no clock
    return classgen::TagValue(name, in);
}

// "text:..." or "Kind:message", predicted from the bytes alone.
inline std::string Predict(std::string_view bytes) {
    struct TFirstFault : classgen::TExpandListener {
        std::optional<std::string> error;
        size_t at = 0;
        void OnTag(const classgen::TTagEvent& tag) override {
            if (error) return;
            if (auto fault = classgen::FindParamFault(tag.Body)) {
                const bool web = fault->Kind == classgen::TParamFault::EKind::WebBroker;
                error = (web ? "EWebBrokerException:" : "EConvertError:") + fault->Message;
                at = tag.Closed ? tag.End - 1 : tag.End;  // its ">" or the template's end
            }
        }
        bool DecodesParams() const override { return false; }
    } first;
    const std::string text = classgen::ExpandText(bytes, StackTag, &first);
    const auto window = classgen::FindWindowFault(bytes);
    // A window is tested on reaching its first byte, before anything there.
    if (window && (!first.error || window->Offset <= first.at))
        return "EParserError:Line too long on line " + std::to_string(window->Line);
    if (first.error) return *first.error;
    return "text:" + text;
}

inline std::string ExpandFileOutcome(const std::string& path) {
    try {
        return "text:" + classgen::ExpandTemplate(path, StackTag);
    } catch (const classgen::EParserError& e) {
        return std::string("EParserError:") + e.what();
    } catch (const classgen::EWebBrokerException& e) {
        return std::string("EWebBrokerException:") + e.what();
    } catch (const classgen::EConvertError& e) {
        return std::string("EConvertError:") + e.what();
    }
}

}  // namespace oracle
