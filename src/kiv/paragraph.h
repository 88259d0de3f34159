// The paragraph writer: writes the collected words as one paragraph of the output format.
#pragma once

namespace kiv {

// reset: also clear the placeholder and reference tables of the paragraph (the reader's
// paragraph ends); a command line passes false.
void end_paragraph(bool reset);
void reset_paragraph();

}  // namespace kiv
