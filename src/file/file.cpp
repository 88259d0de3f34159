#include "file/file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace file {

PathParts fsplit(std::string_view path) {
    PathParts p;
    if (path.empty()) return p;
    size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':') {
        p.drive = std::string(path.substr(0, 2));
        pos = 2;
    }
    std::string_view rest = path.substr(pos);
    size_t slash = rest.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        p.directory = std::string(rest.substr(0, slash + 1));
        rest = rest.substr(slash + 1);
    }
    size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) {
        p.name = std::string(rest);
    } else {
        p.name = std::string(rest.substr(0, dot));
        p.suffix = std::string(rest.substr(dot));
    }
    return p;
}

void path_to_native(std::string& path) {
    for (char& c : path)
        if (c == '\\') c = '/';
}

bool TextReader::open(const std::string& name) {
    close();
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    fp_ = std::fopen(name.c_str(), "rb");
    return fp_ != nullptr;
}

bool TextReader::getline(std::string& line, size_t limit) {
    line.clear();
    if (!fp_) return false;
    int c;
    bool any = false;
    while (line.size() < limit && (c = std::getc(fp_)) != EOF) {
        any = true;
        if (c == '\n') {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    // Either the end of the file without a final line feed, or the limit was reached: a line
    // feed right at the limit belongs to this line.
    if (line.size() >= limit) {
        c = std::getc(fp_);
        if (c == '\r') {
            int d = std::getc(fp_);
            if (d == '\n') return true;  // CR LF right at the limit ends this line
            if (d != EOF) std::ungetc(d, fp_);  // a lone CR is a line-end byte: dropped
        } else if (c != '\n' && c != EOF) {
            std::ungetc(c, fp_);
        }
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return true;
}

void TextReader::close() {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool readable_file(const std::string& name) {
    TextReader r;
    return r.open(name);
}

std::FILE* open_write_text(const std::string& name) { return std::fopen(name.c_str(), "wb"); }
std::FILE* open_write_binary(const std::string& name) { return std::fopen(name.c_str(), "wb"); }

std::string system_error_text() { return std::strerror(errno); }

}  // namespace file
