// Reads back everything written so far to a temporary stream (a captured log or output);
// later writes still go to its end.
#pragma once

#include <cstdio>
#include <string>

#include "kiv/output.h"

inline std::string read_all(std::FILE* fp) {
    kiv::flush_output_of(fp);  // the output gathered for it so far
    std::fflush(fp);
    std::rewind(fp);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) s.append(buf, n);
    std::fseek(fp, 0, SEEK_END);
    return s;
}
