// How fast a template expands, against copying the same bytes (the floor),
// from memory and through the file's window, and a whole Generate command.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ClassGen.h"

namespace {

const classgen::TTemplateInputs kInputs{"Stack", "List", "T", true};

std::optional<std::string> Tag(std::string_view name) { return classgen::TagValue(name, kInputs); }

// A realistic class template, repeated to the wanted size.
std::string MakeTemplate(size_t bytes) {
    const std::string unit =
        "// <#include>.hpp, generated <#date> <#time>\r\n"
        "<#includebase>\r\n"
        "template <class <#templatechar>>\r\n"
        "class <#class> <#publicbase> {\r\n"
        "public:\r\n"
        "    <#class>() <#base> {}\r\n"
        "    <#class>(const <#class>& copy) <#basecopy> {}\r\n"
        "    void Push(const <#templatechar>& item);\r\n"
        "    bool Empty() const { return count_ == 0 && (a < b); }\r\n"
        "<#body>\r\n"
        "};\r\n";
    std::string t;
    while (t.size() < bytes) t += unit;
    return t;
}

void BM_CopyBaseline(benchmark::State& state) {
    const std::string t = MakeTemplate(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::string copy(t);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

void BM_ExpandText(benchmark::State& state) {
    const std::string t = MakeTemplate(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(classgen::ExpandText(t, Tag));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

void BM_ExpandTemplateFile(benchmark::State& state) {
    const std::string t = MakeTemplate(static_cast<size_t>(state.range(0)));
    const std::string path = std::filesystem::temp_directory_path() / "morvane-bench.h";
    std::ofstream(path, std::ios::binary) << t;
    for (auto _ : state) benchmark::DoNotOptimize(classgen::ExpandTemplate(path, Tag));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
    std::filesystem::remove(path);
}

// The whole command as the user meets it: two expansions, two atomic
// replacements with fsync. Dominated by the disk, not by the expansion.
void BM_GenerateFiles(benchmark::State& state) {
    char dir[] = "/tmp/morvane-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream("Morvane.h", std::ios::binary) << MakeTemplate(2000);
    std::ofstream("Morvane.c", std::ios::binary) << MakeTemplate(4000);
    classgen::TTemplateInputs in = kInputs;
    for (auto _ : state) classgen::GenerateFiles(in, [](const std::string&) { return true; });
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_CopyBaseline)->Arg(2000)->Arg(1 << 20);
BENCHMARK(BM_ExpandText)->Arg(2000)->Arg(1 << 20);
BENCHMARK(BM_ExpandTemplateFile)->Arg(2000)->Arg(1 << 20);
BENCHMARK(BM_GenerateFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
