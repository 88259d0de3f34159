#include "file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>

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
    // The directory ends after the last '/' or '\\'.
    size_t directory_end = rest.size();
    while (directory_end > 0 && rest[directory_end - 1] != '/' && rest[directory_end - 1] != '\\')
        --directory_end;
    if (directory_end > 0) {
        p.directory = std::string(rest.substr(0, directory_end));
        rest = rest.substr(directory_end);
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
    error_.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the mode is cleared again once
    // the file is known to be a regular one.
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        error_ = e == EISDIR ? std::strerror(e) : kNotRegular;
        ::close(fd);
        errno = e;
        return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fp_ = ::fdopen(fd, "rb");
    if (!fp_) {
        error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    id_ = FileId{static_cast<unsigned long long>(st.st_dev),
                 static_cast<unsigned long long>(st.st_ino), true};
    pos_ = len_ = 0;
    return true;
}

bool TextReader::fill() {
    if (!fp_) return false;
    if (buf_.empty()) buf_.resize(kBlockSize);
    len_ = std::fread(buf_.data(), 1, buf_.size(), fp_);
    pos_ = 0;
    // One scan of the block: a block without CR needs no CR search in each of its lines.
    block_has_cr_ = len_ > 0 && std::memchr(buf_.data(), '\r', len_) != nullptr;
    return len_ > 0;
}

int TextReader::peek() {
    if (pos_ == len_ && !fill()) return EOF;
    return static_cast<unsigned char>(buf_[pos_]);
}

void TextReader::skip_line_end() {
    int c = peek();
    if (c == '\n') {
        ++pos_;
    } else if (c == '\r') {
        ++pos_;
        if (peek() == '\n') ++pos_;  // CR LF is one line end
    }
}

const char* TextReader::line_end_in(const char* start, size_t avail) const {
    const char* const end = start + avail;
    const char* p = static_cast<const char*>(std::memchr(start, '\n', avail));
    if (!p) p = end;
    if (block_has_cr_) {
        if (const void* cr = std::memchr(start, '\r', static_cast<size_t>(p - start)))
            p = static_cast<const char*>(cr);
    }
    return p;
}

void TextReader::take_line_end(const char* p) {
    // A LF, or a CR LF inside the block, is taken here; a CR at the block's end may be
    // followed by the LF that begins the next block.
    if (*p == '\n') {
        ++pos_;
    } else if (pos_ + 1 < len_) {
        pos_ += buf_[pos_ + 1] == '\n' ? 2 : 1;
    } else {
        skip_line_end();
    }
}

bool TextReader::getline(std::string& line, size_t limit) {
    line.clear();
    if (!fp_) return false;
    if (pos_ == len_ && !fill()) return false;
    while (line.size() < limit) {
        if (pos_ == len_ && !fill()) return true;  // the last line has no line end
        const size_t avail = std::min(len_ - pos_, limit - line.size());
        const char* const start = buf_.data() + pos_;
        const char* const p = line_end_in(start, avail);
        const size_t taken = static_cast<size_t>(p - start);
        line.append(start, taken);
        pos_ += taken;
        if (taken == avail) continue;
        take_line_end(p);
        return true;
    }
    // The limit was reached: a line end right at the limit belongs to this line.
    skip_line_end();
    return true;
}

bool TextReader::next_line(std::string_view& line, size_t limit) {
    if (!fp_) return false;
    if (pos_ == len_ && !fill()) return false;
    const size_t avail = std::min(len_ - pos_, limit);
    const char* const start = buf_.data() + pos_;
    const char* const p = line_end_in(start, avail);
    const size_t taken = static_cast<size_t>(p - start);
    // A CR as the last byte of the block may begin a CR LF: the next block is read to see,
    // which would overwrite the line, so that line takes the copying path.
    const bool cr_at_block_end = taken < avail && *p == '\r' && pos_ + taken + 1 == len_;
    if (taken < avail && !cr_at_block_end) {
        // The line and its end lie inside the block, within the limit.
        line = std::string_view(start, taken);
        pos_ += taken;
        take_line_end(p);
        return true;
    }
    // Nothing is taken yet: the line is put together across the blocks.
    if (!getline(spill_, limit)) return false;
    line = spill_;
    return true;
}

void TextReader::close() {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
    id_ = FileId{};
    pos_ = len_ = 0;
}

FileId file_id(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return FileId{};
    return FileId{static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), true};
}

namespace {

// The resolved form of each folder the run has named files in, so that the many files of one
// folder (HTML pages) resolve their folder once.
struct ResolveState {
    std::unordered_map<std::string, std::string> folders;
};
ResolveState resolve_state;

// The name resolved through its folder's cached form, or false when only the full resolution
// gives the right text: the last part is a link, ".", "..", empty, or the folder does not exist.
bool resolved_in_known_folder(const std::string& name, std::string& out) {
    const size_t slash = name.rfind('/');
    const std::string_view last =
        slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
    if (last.empty() || last == "." || last == "..") return false;
    struct stat st;
    if (::lstat(name.c_str(), &st) == 0 ? S_ISLNK(st.st_mode) : errno != ENOENT) return false;
    // The folder as named: the run does not change its working folder.
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    auto it = resolve_state.folders.find(folder);
    if (it == resolve_state.folders.end()) {
        std::error_code ec;
        std::string resolved = std::filesystem::canonical(folder.empty() ? "." : folder, ec).string();
        if (ec || resolved.empty()) return false;
        if (resolved.back() != '/') resolved += '/';
        it = resolve_state.folders.emplace(folder, std::move(resolved)).first;
    }
    out.reserve(it->second.size() + last.size());
    out = it->second;
    out.append(last);
    return true;
}

}  // namespace

void reset_resolve_state() { resolve_state = ResolveState{}; }

std::string resolved_name(const std::string& name) {
    if (std::string out; resolved_in_known_folder(name, out)) return out;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
    if (ec) return std::filesystem::absolute(name, ec).lexically_normal().string();
    return p.string();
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
