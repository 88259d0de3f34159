// The project file (".kpr"): one tab-separated line per file the run reads or writes.
#pragma once

#include <string>

namespace kiv {

// "outfile\t%s": a file the run created.
void project_outfile(const std::string& name);
// "image\t%s": a picture the run read or wrote.
void project_image(const std::string& name);

}  // namespace kiv
