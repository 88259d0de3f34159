// Shared by the fuzz harnesses: a private scratch folder, one in-process conversion through
// kiv_main, and the checks that a run leaves nothing behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Longer inputs only repeat what shorter ones reach; the bound keeps an author's own include
// fan-out (a file included many times from many files) from timing the runs out.
constexpr size_t kMaxInput = 4096;

// Creates the scratch folder once and makes it the working folder.
void enter_scratch();
// Writes a file into the scratch folder.
void write_file(const std::string& name, std::string_view bytes);
// Converts doc.ki in the format and with the options the selector bytes choose, then checks
// that the run closed every file, left no temporary file and reset its state; aborts (a
// crash for the fuzzer) when it did not. Empties the scratch folder afterwards.
// `first` are arguments put before the chosen ones (an option file); the output name and the
// source come last, so they win over anything an option file sets.
void convert(std::uint8_t format_byte, std::uint8_t option_byte,
             const std::vector<std::string>& first = {});

}  // namespace fuzz
