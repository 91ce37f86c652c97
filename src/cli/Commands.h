// The commands of morvane-cli, each in a file of its own (GenerateCommand.cpp
// ...). Each returns the process exit status or throws (std::exception,
// with the message for standard error), and reads and writes files through
// the platform it is given.
#pragma once

#include <string>
#include <vector>

#include "Columns.h"
#include "CheckPrinter.h"
#include "Platform.h"

namespace cli {

struct TGenerateOptions {
    std::string ClassName;
    std::string Base;
    std::string TemplateChar = "T";
    std::string Folder;  // empty: the current one
    bool Yes = false;
    bool No = false;
    bool DryRun = false;  // say what would happen, write and ask nothing
    bool Diff = false;    // a dry run that also shows each output's changes
};

// Writes ClassName.hpp and ClassName.cpp as the window's Generate does.
int RunGenerate(const TGenerateOptions& options, classgen::TPlatform& system = classgen::Platform());

struct TExpandOptions {
    std::string Template;
    std::string ClassName;
    std::string Base;
    std::string TemplateChar = "T";
};

// Prints the expanded text of one template file, byte for byte.
int RunExpand(const TExpandOptions& options, classgen::TPlatform& system = classgen::Platform());

struct TCheckOptions {
    std::vector<std::string> Files;  // empty: Morvane.h and Morvane.c
    bool Strict = false;             // warnings count as errors for the exit status
    EFormat Format = EFormat::Gcc;
    // GCC's default; SARIF always counts code points, the unit it knows.
    classgen::EColumnUnit ColumnUnit = classgen::EColumnUnit::Display;
    // --compile[=COMPILER]: compile what the templates make for a sample
    // class instead; Compiler empty means $CXX, else c++.
    bool Compile = false;
    std::string Compiler;
    std::string ClassName = "Sample";
    std::string Base = "SampleBase";
    std::string TemplateChar = "T";
};

// Prints diagnostics for template files: 0 without errors, 1 with.
int RunCheck(const TCheckOptions& options, classgen::TPlatform& system = classgen::Platform());

struct TInitOptions {
    std::string Folder;  // empty: the current one
    bool Force = false;  // replace existing templates
};

// Copies the sample Morvane.h and Morvane.c into the folder. Without Force
// an existing template is an error and nothing is written; with it, each
// template is replaced atomically.
int RunInit(const TInitOptions& options, classgen::TPlatform& system = classgen::Platform());

}  // namespace cli
