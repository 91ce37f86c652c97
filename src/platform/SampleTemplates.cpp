// The sample templates: where a program finds them, and copying them.
#include "SampleTemplates.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "ClassGen.h"
#include "Errors.h"
#include "Platform.h"
#include "System.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNames[] = {"Morvane.h", "Morvane.c"};

bool HoldsSamples(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / kNames[0], ec) && fs::is_regular_file(folder / kNames[1], ec);
}

}  // namespace

std::string SampleTemplatesFolder(const std::string& programFolder) {
    // Names go through the system's own conversion, so a folder of any
    // name works (on Windows the ANSI code page, not the C library's).
    const fs::path program = PathOf(programFolder);
    const fs::path installed = (program / MORVANE_SAMPLES_FROM_BINDIR).lexically_normal();
    if (HoldsSamples(installed)) return NameOf(installed);
    // The Windows download keeps them in a folder beside the program, and
    // so does the build folder.
    const fs::path beside = program / "templates";
    if (HoldsSamples(beside)) return NameOf(beside);
    // Named where this system's package puts them.
#ifdef _WIN32
    const fs::path expected = beside;
#else
    const fs::path expected = installed;
#endif
    throw std::runtime_error("cannot find the sample templates Morvane.h and Morvane.c in " +
                             NameOf(expected));
}

TSampleTemplates ReadSampleTemplates(const std::string& folder) {
    TSampleTemplates samples;
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "/" + kNames[i];
        std::ifstream in(PathOf(path), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in || in.bad()) throw std::runtime_error("cannot read the sample template " + path);
        samples.Bytes[i] = bytes.str();
    }
    return samples;
}

bool TemplateAbsent(const std::string& name) {
    std::error_code ec;
    return fs::symlink_status(PathOf(name), ec).type() == fs::file_type::not_found;
}

std::vector<std::string> WriteSampleTemplates(const TSampleTemplates& samples, bool replace,
                                              classgen::TPlatform& system) {
    // Without `replace` a template that is there is the user's and stays;
    // only the missing ones are copied, so a folder with one of its own gets
    // the other.
    std::vector<std::string> kept;
    bool copy[2];
    for (int i = 0; i < 2; ++i) {
        copy[i] = replace || TemplateAbsent(kNames[i]);
        if (!copy[i]) kept.push_back(kNames[i]);
    }
    std::unique_ptr<classgen::TOutputFile> outputs[2];
    const auto named = [](int i, auto step) {
        try {
            step();
        } catch (const classgen::EInOutError& e) {
            throw std::runtime_error(std::string("cannot write ") + kNames[i] + ": " + e.what());
        }
    };
    for (int i = 0; i < 2; ++i) {
        if (!copy[i]) continue;
        named(i, [&] {
            outputs[i] = replace ? system.CreateOutput(kNames[i]) : system.CreateNewOutput(kNames[i]);
            outputs[i]->Write(samples.Bytes[i]);
        });
    }
    // A template in place whose storing the system could not confirm does
    // not keep the other from its place; that is told at the end.
    std::string notDurable;
    for (int i = 0; i < 2; ++i) {
        if (!copy[i]) continue;
        named(i, [&] {
            try {
                outputs[i]->Commit();
            } catch (const classgen::ENotDurableError& e) {
                if (notDurable.empty()) notDurable = classgen::NotDurableMessage(kNames[i], e.what());
            }
        });
    }
    if (!notDurable.empty()) throw std::runtime_error(notDurable);
    return kept;
}

}  // namespace platform
