// Language texts and dates of the document language.
#pragma once

#include <string>

namespace kiv {

// Language codes: 0 German, 1 English, 2 French, 3 Italian, 4 Spanish, 5 Swedish, 7 Dutch.
struct LangState {
    int code = 0;  // the document language of the run (German at reset)
};
extern LangState lang_state;
void reset_lang();

}  // namespace kiv
