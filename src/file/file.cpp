#include "file/file.h"

#include <sys/stat.h>

#include <algorithm>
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
    pos_ = len_ = 0;
    return fp_ != nullptr;
}

bool TextReader::fill() {
    if (!fp_) return false;
    if (buf_.empty()) buf_.resize(1 << 16);
    len_ = std::fread(buf_.data(), 1, buf_.size(), fp_);
    pos_ = 0;
    return len_ > 0;
}

int TextReader::peek() {
    if (pos_ == len_ && !fill()) return EOF;
    return static_cast<unsigned char>(buf_[pos_]);
}

namespace {
void strip_line_end(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}
}  // namespace

bool TextReader::getline(std::string& line, size_t limit) {
    line.clear();
    if (!fp_) return false;
    bool any = false;
    while (line.size() < limit) {
        if (pos_ == len_ && !fill()) break;
        any = true;
        size_t avail = std::min(len_ - pos_, limit - line.size());
        const char* start = buf_.data() + pos_;
        const void* nl = std::memchr(start, '\n', avail);
        if (nl) {
            size_t n = static_cast<size_t>(static_cast<const char*>(nl) - start);
            line.append(start, n);
            pos_ += n + 1;
            strip_line_end(line);
            return true;
        }
        line.append(start, avail);
        pos_ += avail;
    }
    if (!any) return false;
    // Either the end of the file without a final line feed, or the limit was reached: a line
    // end right at the limit belongs to this line.
    if (line.size() >= limit) {
        int c = peek();
        if (c == '\n') {
            ++pos_;
        } else if (c == '\r') {
            ++pos_;
            if (peek() == '\n') ++pos_;  // a lone CR is a line-end byte: dropped
        }
    }
    strip_line_end(line);
    return true;
}

void TextReader::close() {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
    pos_ = len_ = 0;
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
