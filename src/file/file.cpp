#include "file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
    // Room for the scan to read whole masks of 64 bytes past the last byte read.
    if (buf_.empty()) buf_.resize(kBlockSize + kChunk);
    len_ = std::fread(buf_.data(), 1, kBlockSize, fp_);
    pos_ = 0;
    if (len_ == 0) return false;
    scan_block();
    start_cursors();
    return true;
}

namespace {

using Mask = unsigned long long;

#if defined(__SSE2__)

// Sixteen bytes at a time, each compare's 16-bit mask stored in its place of the 64-bit
// masks (the machine is little-endian). The CR compare is made only for a block with a CR.
template <bool kWithCr>
void scan_masks_sse2(const char* bytes, size_t chunks, Mask* ends, Mask* bangs, Mask* high) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), bang = _mm_set1_epi8('!');
    auto* e16 = reinterpret_cast<unsigned char*>(ends);
    auto* b16 = reinterpret_cast<unsigned char*>(bangs);
    auto* h16 = reinterpret_cast<unsigned char*>(high);
    for (size_t i = 0; i < chunks * 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
        __m128i is_end = _mm_cmpeq_epi8(v, lf);
        if (kWithCr) is_end = _mm_or_si128(is_end, _mm_cmpeq_epi8(v, cr));
        const auto e = static_cast<unsigned short>(_mm_movemask_epi8(is_end));
        const auto b = static_cast<unsigned short>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, bang)));
        const auto h = static_cast<unsigned short>(_mm_movemask_epi8(v));
        std::memcpy(e16 + 2 * i, &e, 2);
        std::memcpy(b16 + 2 * i, &b, 2);
        std::memcpy(h16 + 2 * i, &h, 2);
    }
}

#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define KIV_SCAN_AVX2 1

// The same, thirty-two bytes at a time, for machines that have AVX2 (asked at run time).
template <bool kWithCr>
__attribute__((target("avx2"))) void scan_masks_avx2(const char* bytes, size_t chunks,
                                                     Mask* ends, Mask* bangs, Mask* high) {
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    const __m256i bang = _mm256_set1_epi8('!');
    auto* e32 = reinterpret_cast<unsigned char*>(ends);
    auto* b32 = reinterpret_cast<unsigned char*>(bangs);
    auto* h32 = reinterpret_cast<unsigned char*>(high);
    for (size_t i = 0; i < chunks * 2; ++i) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * i));
        __m256i is_end = _mm256_cmpeq_epi8(v, lf);
        if (kWithCr) is_end = _mm256_or_si256(is_end, _mm256_cmpeq_epi8(v, cr));
        const auto e = static_cast<unsigned>(_mm256_movemask_epi8(is_end));
        const auto b = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, bang)));
        const auto h = static_cast<unsigned>(_mm256_movemask_epi8(v));
        std::memcpy(e32 + 4 * i, &e, 4);
        std::memcpy(b32 + 4 * i, &b, 4);
        std::memcpy(h32 + 4 * i, &h, 4);
    }
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

#endif

// One byte at a time, where there is no SSE2.
[[maybe_unused]] void scan_masks_bytes(const char* bytes, size_t chunks, Mask* ends, Mask* bangs, Mask* high) {
    for (size_t k = 0; k < chunks; ++k) {
        Mask e = 0, b = 0, h = 0;
        for (size_t j = 0; j < 64; ++j) {
            const unsigned char c = static_cast<unsigned char>(bytes[64 * k + j]);
            const Mask bit = Mask{1} << j;
            if (c == '\n' || c == '\r') e |= bit;
            if (c == '!') b |= bit;
            if (c >= 0x80) h |= bit;
        }
        ends[k] = e;
        bangs[k] = b;
        high[k] = h;
    }
}

detail::BlockScan block_scan = detail::BlockScan::widest;

}  // namespace

void detail::set_block_scan(BlockScan scan) { block_scan = scan; }

void TextReader::scan_block() {
    const size_t chunks = (len_ + kChunk - 1) / kChunk;
    // The bytes after the last one read are zeros, which set no bit.
    std::memset(buf_.data() + len_, 0, chunks * kChunk - len_);
    ends_.resize(chunks);
    bangs_.resize(chunks);
    high_.resize(chunks);
    const bool with_cr = std::memchr(buf_.data(), '\r', len_) != nullptr;
    block_has_cr_ = with_cr;
    if (block_scan == detail::BlockScan::bytes) {
        scan_masks_bytes(buf_.data(), chunks, ends_.data(), bangs_.data(), high_.data());
        return;
    }
#if defined(KIV_SCAN_AVX2)
    if (block_scan == detail::BlockScan::widest && has_avx2()) {
        if (with_cr)
            scan_masks_avx2<true>(buf_.data(), chunks, ends_.data(), bangs_.data(), high_.data());
        else
            scan_masks_avx2<false>(buf_.data(), chunks, ends_.data(), bangs_.data(), high_.data());
        return;
    }
#endif
#if defined(__SSE2__)
    if (with_cr)
        scan_masks_sse2<true>(buf_.data(), chunks, ends_.data(), bangs_.data(), high_.data());
    else
        scan_masks_sse2<false>(buf_.data(), chunks, ends_.data(), bangs_.data(), high_.data());
#else
    scan_masks_bytes(buf_.data(), chunks, ends_.data(), bangs_.data(), high_.data());
#endif
}

void TextReader::start_cursors() {
    next_bang_ = detail::first_bit_in(bangs_.data(), 0, len_);
    next_high_ = detail::first_bit_in(high_.data(), 0, len_);
}

unsigned TextReader::skip_lines_without_bang(size_t limit, const BangOpeners* openers) {
    // At the end of a block the next one is read, so that its first lines can be skipped too.
    if (pos_ >= len_ && !fill()) return 0;
    // A line ending before the block's next "!" holds none.
    size_t stop = next_bang();
    if (block_has_cr_ || limit <= kChunk) {
        unsigned taken = 0;
        for (size_t end; line_in_block(limit, end) && end < stop; ++taken) take_line_end(end);
        return taken;
    }
    if (openers)
        while (stop < len_ && quiet_bang(stop, *openers))
            stop = detail::first_bit_in(bangs_.data(), stop + 1, len_);
    return count_lines_before(stop, limit);
}

unsigned TextReader::count_lines_before(size_t stop, size_t limit) {
    if (stop <= pos_) return 0;
    unsigned lines = 0;
    size_t line_start = pos_;  // of the first line not taken yet
    // Takes the lines whose line ends are the bits of `m` (the mask at `base`); false at a
    // line that is too long.
    auto take = [&](Mask m, size_t base) {
        for (; m != 0; m &= m - 1) {
            const size_t end = base + static_cast<size_t>(std::countr_zero(m));
            if (end - line_start >= limit) return false;
            ++lines;
            line_start = end + 1;
        }
        return true;
    };
    size_t k = pos_ / kChunk;
    const size_t last = (stop - 1) / kChunk;
    Mask m = ends_[k] & (~Mask{0} << (pos_ % kChunk));
    for (; k < last; m = ends_[++k])
        if (!take(m, kChunk * k)) break;
    if (k == last) {
        const size_t tail = stop - kChunk * last;  // 1 to 64 bytes of the last mask
        if (tail < kChunk) m &= (Mask{1} << tail) - 1;
        take(m, kChunk * last);
    }
    pos_ = line_start;
    return lines;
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

void TextReader::take_cr() {
    // A CR LF inside the block is taken here; a CR at the block's end may be followed by the
    // LF that begins the next block.
    if (pos_ + 1 < len_)
        pos_ += buf_[pos_ + 1] == '\n' ? 2 : 1;
    else
        skip_line_end();
}

bool TextReader::getline(std::string& line, size_t limit) {
    line.clear();
    if (!fp_) return false;
    if (pos_ == len_ && !fill()) return false;
    while (line.size() < limit) {
        if (pos_ == len_ && !fill()) return true;  // the last line has no line end
        const size_t avail = std::min(len_ - pos_, limit - line.size());
        const size_t end = detail::first_bit_in(ends_.data(), pos_, pos_ + avail);
        const size_t taken = end - pos_;
        line.append(buf_.data() + pos_, taken);
        pos_ = end;
        if (taken == avail) continue;
        take_line_end(end);
        return true;
    }
    // The limit was reached: a line end right at the limit belongs to this line.
    skip_line_end();
    return true;
}

bool TextReader::next_line_across(std::string_view& line, size_t limit) {
    if (!fp_) return false;
    if (pos_ == len_) {
        if (!fill()) return false;
        // The new block may hold the whole line.
        if (size_t end; line_in_block(limit, end)) return next_line(line, limit);
    }
    // Nothing is taken yet: the line is put together across the blocks.
    facts_ = LineFacts{};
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
