/*
 * Appends one tab-separated record per call to the run's project stream and marks it as written,
 * doing nothing while that stream is not open.
 */
#include "kiv/project_file.h"

#include <cstdio>

#include "kiv/state.h"

namespace kiv {

namespace {
void project_line(const char* kind, const std::string& name) {
    if (!run.project.open) return;
    std::fprintf(run.project.stream(), "%s\t%s\n", kind, name.c_str());
    run.project.written = true;
}
}  // namespace

void project_outfile(const std::string& name) { project_line("outfile", name); }
void project_image(const std::string& name) { project_line("image", name); }

}  // namespace kiv
