// Runs the kiv binary on one end-to-end case folder in a fresh scratch folder and compares
// what it writes with the case's expected files. Exit status 0 when everything matches.
//
// A case folder holds: args (one argument per line), in/ (copied into the scratch folder, the
// working directory of the run), optional env (KEY=VALUE lines), status (expected exit
// status, default 0), stdin, stdout, stderr (exact), expect/<path> (exact file contents),
// lines/<path> (lines that must occur in this order; <path> may be stdout or stderr),
// not_lines/<path> (lines that must not occur), absent (names that must not exist
// afterwards), fifos (names of FIFOs made in the scratch folder before the run) and
// stdout_to ("closed", or a path such as /dev/full that becomes the standard output).
// Symbolic links in in/ are copied as links. A run that takes longer than 20 seconds is
// killed and fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int failures = 0;

void fail(const std::string& what) {
    std::cerr << "FAIL: " << what << "\n";
    ++failures;
}

bool read_file(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : s) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\t') out += "\\t";
        else if (c < 32 || c > 126) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else out.push_back(static_cast<char>(c));
    }
    return out;
}

void compare_exact(const std::string& name, const std::string& want, const std::string& got) {
    if (want == got) return;
    std::vector<std::string> w = split_lines(want), g = split_lines(got);
    size_t i = 0;
    while (i < w.size() && i < g.size() && w[i] == g[i]) ++i;
    std::ostringstream msg;
    msg << name << " differs at line " << (i + 1) << "\n  want: "
        << (i < w.size() ? printable(w[i]) : "<end>") << "\n  got:  "
        << (i < g.size() ? printable(g[i]) : "<end>");
    if (i >= w.size() && i >= g.size()) msg << "\n  (line ends differ)";
    fail(msg.str());
}

void compare_lines(const std::string& name, const std::string& want, const std::string& got) {
    std::vector<std::string> w = split_lines(want), g = split_lines(got);
    size_t gi = 0;
    for (const std::string& line : w) {
        while (gi < g.size() && g[gi] != line) ++gi;
        if (gi == g.size()) {
            fail(name + ": line not found (in order): " + printable(line));
            return;
        }
        ++gi;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: kiv_e2e KIV CASE_DIR SCRATCH_ROOT\n";
        return 2;
    }
    fs::path kiv = fs::absolute(argv[1]);
    fs::path case_dir = argv[2];
    fs::path scratch = fs::absolute(fs::path(argv[3]) / case_dir.filename());
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);
    if (fs::exists(case_dir / "in"))
        fs::copy(case_dir / "in", scratch,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::string fifo_list;
    if (read_file(case_dir / "fifos", fifo_list))
        for (const std::string& name : split_lines(fifo_list))
            if (!name.empty()) mkfifo((scratch / name).c_str(), 0644);
    std::string stdout_to;
    if (read_file(case_dir / "stdout_to", stdout_to)) {
        std::vector<std::string> l = split_lines(stdout_to);
        stdout_to = l.empty() ? "" : l[0];
    }

    std::vector<std::string> args;
    std::string text;
    if (read_file(case_dir / "args", text)) args = split_lines(text);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        std::string key = v.substr(0, v.find('='));
        if (key == "LANG" || key == "LC_ALL" || key == "LC_MESSAGES" || key == "KIVPATH" ||
            key == "KIVINPUTPATH" || key == "HOME")
            continue;
        env.push_back(v);
    }
    env.push_back("HOME=" + fs::absolute(scratch).string());
    // A case's own KEY=VALUE replaces an earlier setting of the same key. "@SCRATCH@" in a
    // value stands for the scratch folder.
    if (read_file(case_dir / "env", text)) {
        for (std::string line : split_lines(text)) {
            if (line.empty()) continue;
            size_t at = line.find("@SCRATCH@");
            if (at != std::string::npos) line.replace(at, 9, fs::absolute(scratch).string());
            std::string key = line.substr(0, line.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.compare(0, key.size(), key) == 0; });
            env.push_back(line);
        }
    }

    fs::path out_path = scratch.parent_path() / (case_dir.filename().string() + ".stdout");
    fs::path err_path = scratch.parent_path() / (case_dir.filename().string() + ".stderr");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(scratch.c_str()) != 0) _exit(127);
        std::string stdin_file = (fs::absolute(case_dir) / "stdin").string();
        int in = open(fs::exists(stdin_file) ? stdin_file.c_str() : "/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        if (stdout_to == "closed") {
            close(1);
        } else if (!stdout_to.empty()) {
            int to = open(stdout_to.c_str(), O_WRONLY);
            dup2(to, 1);
        } else {
            dup2(out, 1);
        }
        dup2(err, 2);
        for (int fd : {in, out, err}) close(fd);
        alarm(20);  // a run that never ends fails the case instead of the whole suite
        std::vector<char*> av;
        std::string prog = "kiv";
        av.push_back(prog.data());
        for (std::string& a : args) av.push_back(a.data());
        av.push_back(nullptr);
        std::vector<char*> ev;
        for (std::string& e : env) ev.push_back(e.data());
        ev.push_back(nullptr);
        execve(kiv.c_str(), av.data(), ev.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);

    int want_status = 0;
    if (read_file(case_dir / "status", text)) want_status = std::atoi(text.c_str());
    std::string got_out, got_err;
    read_file(out_path, got_out);
    read_file(err_path, got_err);
    if (status != want_status)
        fail("exit status " + std::to_string(status) + ", want " + std::to_string(want_status) +
             "\nstderr:\n" + got_err);

    if (read_file(case_dir / "stdout", text)) compare_exact("stdout", text, got_out);
    if (read_file(case_dir / "stderr", text)) compare_exact("stderr", text, got_err);

    for (const char* kind : {"expect", "lines"}) {
        fs::path dir = case_dir / kind;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::string rel = fs::relative(entry.path(), dir).string();
            std::string want, got;
            read_file(entry.path(), want);
            bool found;
            if (rel == "stdout") {
                got = got_out;
                found = true;
            } else if (rel == "stderr") {
                got = got_err;
                found = true;
            } else {
                found = read_file(scratch / rel, got);
            }
            if (!found) {
                fail(rel + ": not written");
                continue;
            }
            if (std::strcmp(kind, "expect") == 0)
                compare_exact(rel, want, got);
            else
                compare_lines(rel, want, got);
        }
    }

    fs::path not_dir = case_dir / "not_lines";
    if (fs::exists(not_dir)) {
        for (const auto& entry : fs::recursive_directory_iterator(not_dir)) {
            if (!entry.is_regular_file()) continue;
            std::string rel = fs::relative(entry.path(), not_dir).string();
            std::string unwanted, got;
            read_file(entry.path(), unwanted);
            if (rel == "stdout") got = got_out;
            else if (rel == "stderr") got = got_err;
            else read_file(scratch / rel, got);
            std::vector<std::string> g = split_lines(got);
            for (const std::string& line : split_lines(unwanted))
                for (const std::string& have : g)
                    if (have == line) fail(rel + ": line must not occur: " + printable(line));
        }
    }

    if (read_file(case_dir / "absent", text))
        for (const std::string& name : split_lines(text))
            if (!name.empty() && fs::exists(scratch / name)) fail(name + ": exists but must not");

    if (failures == 0) std::cout << "ok " << case_dir.filename().string() << "\n";
    return failures == 0 ? 0 : 1;
}
