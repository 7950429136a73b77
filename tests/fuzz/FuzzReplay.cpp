// Runs a fuzz target over its seed corpus once, without libFuzzer: every seed whole, then cut short
// at a few points, so that a target and its readers are checked in every build and under every
// sanitizer of the build. A target that finds a fault aborts, and so fails the run.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

constexpr std::size_t CutPoints = 16;

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(const std::vector<std::uint8_t>& bytes, std::size_t size)
{
    // A copy of exactly `size` bytes, so that a read past the end is caught as it is under libFuzzer.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    seeds.push_back(entry.path());
        } else {
            seeds.push_back(path);
        }
    }
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds to replay\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t runs = 0;
    for (const auto& seed : seeds) {
        std::fprintf(stderr, "%s\n", seed.filename().c_str());
        const std::vector<std::uint8_t> bytes = ReadAll(seed);
        Run(bytes, bytes.size());
        ++runs;
        for (std::size_t cut = 0; cut < CutPoints && cut < bytes.size(); ++cut) {
            Run(bytes, bytes.size() * cut / CutPoints);
            ++runs;
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("replayed %zu seeds (%zu runs) in %lld ms\n", seeds.size(), runs, static_cast<long long>(took.count()));
    return 0;
}
