// Placeholder until pass 1 lands.
#include "kiv/pass1.h"

namespace kiv {
void pass1_line(std::string&) {}
void reset_pass1() {}
}  // namespace kiv
