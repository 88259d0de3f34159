// Placeholder until the paragraph writer lands: words are dropped.
#include "kiv/paragraph.h"

#include "kiv/words.h"

namespace kiv {
void end_paragraph(bool) { clear_words(); }
void reset_paragraph() {}
}  // namespace kiv
