// The Generate command: both outputs from their templates, each replaced
// only once its text is complete, after the overwrite question.
#include <optional>
#include <utility>

#include "ClassGen.h"
#include "Errors.h"
#include "Platform.h"

namespace classgen {

namespace {

// The outputs, in the order they are made: extension and template.
struct TOutputOf {
    const char* extension;
    const char* templateName;
};
constexpr TOutputOf kOutputs[] = {{".hpp", "Morvane.h"}, {".cpp", "Morvane.c"}};

// The longest class name a file name may be built from.
constexpr size_t kMaxClassName = 255;

// Handles one output; false when the user declined to overwrite it.
bool GenerateOne(const std::string& output, const std::string& templateName,
                 const TOverwriteQuestion& ask, const TTagValueFn& tagValue, TPlatform& platform) {
    // What the question is about is taken before it is asked, since it may
    // stay open for minutes: a Yes applies to that file only.
    const auto seen = platform.LookAtOutput(output);
    const bool exists = seen->Exists();
    if (exists && !ask(output)) return false;
    // Created before the template is read, so a bad output name is reported
    // first; on any failure below it is discarded and an old output stays.
    // Only what the user was asked about may be replaced: a file that
    // appears or changes meanwhile is another program's.
    const auto file = exists ? platform.ReplaceOutput(*seen) : platform.CreateNewOutput(output);
    // The file ends in the template's own line end, so it never mixes two.
    file->Write(ExpandTemplate(templateName, tagValue, *file, platform));
    file->Commit();
    return true;
}

}  // namespace

std::string NotDurableMessage(const std::string& fileName, const std::string& error) {
    return fileName + " is written, but the system could not confirm that it is stored on disk (" + error + ")";
}

std::string_view FileNamePart(std::string_view className) {
#ifdef _WIN32
    const size_t separator = className.find_last_of("/\\");
#else
    const size_t separator = className.rfind('/');
#endif
    return separator == std::string_view::npos ? className : className.substr(separator + 1);
}

std::string OverwriteMessage(const std::string& fileName) {
    return "File " + fileName + " exists.\r\nOk to Overwrite?";
}

void CheckClassNameLength(const std::string& className) {
    if (className.size() > kMaxClassName) throw EInOutError::FromCode(3);
}

void GenerateFiles(TTemplateInputs& inputs, const TOverwriteQuestion& ask,
                   const TTagEnvironment& env, TGenerateProgress* progress, TPlatform& platform) {
    inputs.HasBase = !inputs.AncestorType.empty();
    CheckClassNameLength(inputs.ClassName);
    if (FileNamePart(inputs.ClassName).empty()) throw EInOutError::FromCode(3);
    const TTagValues values(inputs, env);
    const TTagValueFn tagValue = std::cref(values);
    TGenerateProgress ignored;
    TGenerateProgress& done = progress ? *progress : ignored;
    // Declining the header still goes on with the implementation, and so
    // does a header in place whose storing the system could not confirm:
    // that is told once both are done.
    std::optional<ENotDurableError> notDurable;
    for (const TOutputOf& o : kOutputs) {
        done.Output = inputs.ClassName + o.extension;
        done.Template = o.templateName;
        try {
            if (GenerateOne(done.Output, done.Template, ask, tagValue, platform))
                done.Written.push_back(done.Output);
        } catch (const ENotDurableError& e) {
            done.Written.push_back(done.Output);
            if (notDurable) continue;
            notDurable.emplace(e.ErrorCode(), NotDurableMessage(done.Output, e.what()));
            notDurable->AboutFile(done.Output);
        } catch (EInOutError& e) {
            e.AboutFile(done.Output);  // the template's errors name the template
            throw;
        }
    }
    if (notDurable) throw *notDurable;
}

}  // namespace classgen
