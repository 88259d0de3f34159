// Placeholder until the command table lands: text lines add their words.
#include "kiv/commands.h"

#include "kiv/words.h"

namespace kiv {
void dispatch_line(std::string& line) { add_words(line); }
void reset_commands() {}
}  // namespace kiv
