#include "kiv/lang.h"

namespace kiv {
LangState lang_state;
void reset_lang() { lang_state = LangState{}; }
}  // namespace kiv
