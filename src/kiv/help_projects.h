// The project files of the help compilers, written at the end of a run, and the closing steps
// of every output format (project files, map files, built-in pictures).
#pragma once

namespace kiv {

void write_pch_command_file();  // pch: the Pure C help compiler's command file (.cmd)
void write_winhelp_project();   // win, aqv: .hpj
void write_winhelp4_project();  // wh4: .hpj
void write_htmlhelp_project();  // hh: .hhp

// After pass 2, when the output is a file of its own: the files of the output format.
void write_closing_files();

}  // namespace kiv
