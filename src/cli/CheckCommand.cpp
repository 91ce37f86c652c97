// morvane-cli check: the template check's diagnostics on standard output,
// and an exit status for scripts.
#include "Commands.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CheckCompile.h"
#include "CheckPrinter.h"
#include "CommandOutput.h"
#include "DiagnosticFormat.h"
#include "Errors.h"
#include "System.h"
#include "TemplateCheck.h"
#include "TemplateFile.h"

namespace cli {

namespace {

// The folder the check runs in, as the base of SARIF's relative URIs.
std::string BaseUri() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return "file:///";
    std::string uri = FileUri(platform::NameOf(here));
    if (uri.empty() || uri.back() != '/') uri += '/';
    return uri[0] == '/' ? "file://" + uri : "file:///" + uri;
}

// Checks one file; true when it has an error (or, strictly, a warning).
// `kind`: as generate opens it (its own templates) or as expand does (a
// file named), so that the verdict matches what that command would do.
bool CheckOne(const std::string& name, classgen::ETemplateKind kind, const TCheckOptions& options,
              TDiagnosticPrinter& printer, classgen::TPlatform& system) {
    const bool strict = options.Strict;
    std::unique_ptr<classgen::TTemplateFileSource> source;
    try {
        source = std::make_unique<classgen::TTemplateFileSource>(name, kind, system);
    } catch (const classgen::EFOpenError& e) {
        const classgen::TDiagnostic d{classgen::ESeverity::Error, 0, 0, 0,
                                      "cannot open the file (" + platform::OpenFailureReason(name) +
                                          "); generation fails with \"" +
                                          classgen::ShowBytes(e.what(), std::string::npos) + "\"",
                                      {}, classgen::ECheckCode::CannotOpen};
        PutText(printer.Add(name, d));
        return true;
    }
    bool failed = false;
    const classgen::EColumnUnit unit =
        options.Format == EFormat::Sarif ? classgen::EColumnUnit::CodePoint : options.ColumnUnit;
    classgen::CheckTemplate(
        *source,
        [&](const classgen::TDiagnostic& d) {
            PutText(printer.Add(name, d));
            failed = failed || d.Severity == classgen::ESeverity::Error ||
                     (strict && d.Severity == classgen::ESeverity::Warning);
        },
        unit);
    return failed;
}

}  // namespace

int RunCheck(const TCheckOptions& options, classgen::TPlatform& system) {
    std::vector<std::string> files = options.Files;
    if (options.Compile && !files.empty() && files.size() != 2)
        throw std::runtime_error("check --compile takes two templates, the header's and the source's");
    // Generate's templates are opened as generate opens them (a FIFO or a
    // device is refused); a file named is read as expand reads it.
    const auto kind = files.empty() ? classgen::ETemplateKind::kRegularFile : classgen::ETemplateKind::kStream;
    if (files.empty()) files.assign(std::begin(kTemplateNames), std::end(kTemplateNames));
    TDiagnosticPrinter printer(options.Format, options.Format == EFormat::Sarif ? BaseUri() : std::string());
    PutText(printer.Begin());
    bool failed = false;
    if (options.Compile) {
        failed = CheckCompiles(options, printer);
        files.clear();
    }
    for (const std::string& name : files) {
        failed = CheckOne(name, kind, options, printer, system) || failed;
        FlushStdout();
    }
    PutText(printer.End());
    FlushStdout();
    return failed ? 1 : 0;
}

}  // namespace cli
