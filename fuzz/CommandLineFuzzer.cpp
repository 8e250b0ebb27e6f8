// The command line: any arguments give a run's options or a usage error, never a crash. The
// input is the arguments separated by NUL bytes.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // CLI11 and the refusals write to the standard streams: keep them quiet.
    std::cout.setstate(std::ios::failbit);
    std::cerr.setstate(std::ios::failbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"knockout"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    AppOptions options;
    const int result = CommandLine::Parse(static_cast<int>(args.size()), argv.data(), options);
    if (result == CommandLine::kContinue &&
        (options.launch.screenWidth < 1 || options.launch.services.adsFill < 0 ||
         options.launch.services.adsFill > 1 || !(options.launch.services.adsLoadSeconds >= 0)))
        __builtin_trap();  // accepted options are within their ranges
    return 0;
}
