// One conversion over several files: the input is split at "\n#####FILE\n" lines into the
// source, two include files (a.ki, b.ki), the configuration file kiv.ini and an option file
// (read with -@ when it is there); the first two bytes choose the format and the options as
// in fuzz_convert.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 2 || size > fuzz::kMaxInput) return -1;
    fuzz::enter_scratch();
    constexpr std::string_view kSeparator = "\n#####FILE\n";
    constexpr const char* kNames[] = {"doc.ki", "a.ki", "b.ki", "kiv.ini", "opts"};
    bool option_file = false;
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (size_t i = 0; i < std::size(kNames); ++i) {
        size_t end = i + 1 < std::size(kNames) ? rest.find(kSeparator) : std::string_view::npos;
        fuzz::write_file(kNames[i], rest.substr(0, end));
        option_file = i + 1 == std::size(kNames);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + kSeparator.size());
    }
    fuzz::convert(data[0], data[1], option_file ? std::vector<std::string>{"-@", "opts"}
                                                : std::vector<std::string>{});
    return 0;
}
