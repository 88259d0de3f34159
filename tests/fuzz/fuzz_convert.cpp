// One conversion of one source file: the first byte chooses the format, the second the
// options, the rest is the source.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 2 || size > fuzz::kMaxInput) return -1;  // -1: not added to the corpus
    fuzz::enter_scratch();
    fuzz::write_file("doc.ki", std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    fuzz::convert(data[0], data[1]);
    return 0;
}
