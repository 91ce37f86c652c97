// Replays the committed fuzzing corpus through the checks of the fuzz
// targets, so every build checks it without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FuzzChecks.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Runs `check` on every input of one target's corpus.
template <class TCheck>
void Replay(const std::string& target, TCheck&& check) {
    const fs::path dir = fs::path(MORVANE_CORPUS_DIR) / target;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        ++inputs;
        const std::string bytes = testfiles::ReadFile(entry.path().string());
        const std::string problem = check(bytes);
        EXPECT_EQ(problem, "") << entry.path().filename().string();
    }
    EXPECT_GT(inputs, 10) << "corpus of " << target << " missing";
}

TEST(CorpusReplay, ExpandEngineAgreesWithTheReference) {
    testfiles::TTempDir dir;
    const std::string path = dir.Path("t");
    Replay("expand", [&](const std::string& bytes) {
        testfiles::WriteFile(path, bytes);
        return fuzzchecks::Expand(bytes, path);
    });
}

TEST(CorpusReplay, StreamingParameterCheckAgreesWithTheReference) {
    Replay("params", [](const std::string& bytes) { return fuzzchecks::Params(bytes); });
}

TEST(CorpusReplay, CheckCallsAnErrorExactlyWhatFailsTheExpansion) {
    testfiles::TTempDir dir;
    const std::string path = dir.Path("t");
    Replay("check", [&](const std::string& bytes) {
        testfiles::WriteFile(path, bytes);
        return fuzzchecks::Check(bytes, path);
    });
}

}  // namespace
