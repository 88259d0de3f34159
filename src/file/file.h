// Paths and files: splitting names into their parts, reading text files line by line,
// creating output files.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace file {

struct PathParts {
    std::string drive;      // "c:" when the second byte is ':', else empty
    std::string directory;  // up to and including the last '/' (or '\')
    std::string name;       // the rest up to its last '.'
    std::string suffix;     // from that '.' to the end, dot included
    std::string joined() const { return drive + directory + name + suffix; }
};

PathParts fsplit(std::string_view path);

// Normalises a name taken from a source or the command line to the native form: a backslash
// becomes '/'.
void path_to_native(std::string& path);

// The identity of a file (device and inode), where the system gives one.
struct FileId {
    unsigned long long dev = 0, ino = 0;
    bool known = false;
    bool operator==(const FileId& o) const {
        return known && o.known && dev == o.dev && ino == o.ino;
    }
};

// The identity of the file a name reaches (symbolic links followed); unknown when it does
// not exist.
FileId file_id(const std::string& name);
// The name made absolute with "." and ".." taken out and the links of its existing part
// resolved: two names of one file give the same text even when the file does not exist yet.
std::string resolved_name(const std::string& name);
// Forgets the folders resolved so far (start of a run).
void reset_resolve_state();

namespace detail {

// The offset of the first set bit of a bit string kept in 64-bit masks, bit i of mask k
// standing for byte 64 * k + i, for a byte in [from, to); `to` when there is none.
inline size_t first_bit_in(const unsigned long long* masks, size_t from, size_t to) {
    constexpr size_t kBits = 64;
    if (from >= to) return to;
    size_t base = from - from % kBits;
    unsigned long long m = masks[base / kBits] >> (from % kBits);
    if (m != 0) return std::min(from + static_cast<size_t>(std::countr_zero(m)), to);
    for (base += kBits; base < to; base += kBits) {
        m = masks[base / kBits];
        if (m != 0) return std::min(base + static_cast<size_t>(std::countr_zero(m)), to);
    }
    return to;
}

// The block scan a reader uses: the widest the machine has (AVX2, else SSE2), SSE2 where
// the machine has it, or one byte at a time. Tests set it to check each against the others.
enum class BlockScan { widest, sse2, bytes };
void set_block_scan(BlockScan scan);

}  // namespace detail

// The starts of what a "!" may open for a reader, as the two bytes that follow it ("if" for
// "!if"), given as one string of pairs.
class BangOpeners {
public:
    constexpr explicit BangOpeners(std::string_view pairs) : pairs_(pairs) {
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
            first_[static_cast<unsigned char>(pairs[i])] = true;
    }
    // True when the two bytes after a "!" are one of the pairs.
    constexpr bool open(char a, char b) const {
        if (!first_[static_cast<unsigned char>(a)]) return false;
        for (size_t i = 0; i + 1 < pairs_.size(); i += 2)
            if (pairs_[i] == a && pairs_[i + 1] == b) return true;
        return false;
    }

private:
    std::string_view pairs_;
    std::array<bool, 256> first_{};
};

// What the scan of a block found in the line `next_line` gave last: where its "!" lie and
// whether it holds a byte above 0x7F. A line put together across two blocks (or cut at the
// limit) was not scanned: `known` is false then. Valid up to the next call of the reader.
struct LineFacts {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    bool known = false;
    size_t first_bang = kNone;  // offset in the line
    bool has_8bit = false;
    const unsigned long long* bang_masks = nullptr;  // the block's "!" masks
    size_t start = 0;                                 // the line's offset in the block

    // The first "!" after offset `i` of the line and before `size`, or kNone.
    size_t next_bang(size_t i, size_t size) const {
        const size_t at = detail::first_bit_in(bang_masks, start + i + 1, start + size);
        return at < start + size ? at - start : kNone;
    }
};

// A text file read line by line. Lines longer than the limit arrive as several lines.
class TextReader {
public:
    TextReader() = default;
    ~TextReader() { close(); }
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens a regular file for reading; false when it cannot be opened or is anything else
    // (a folder, a device, a FIFO): error_text() then says why. Opening never blocks.
    bool open(const std::string& name);
    bool is_open() const { return fp_ != nullptr; }
    // Reads the next line of at most `limit` bytes without its line end. A line ends at LF,
    // CR LF or a lone CR. False at the end of the file.
    bool getline(std::string& line, size_t limit);
    // The same line as a view, valid up to the next call: it points into the block read from
    // the file, so a line that lies inside the block is not copied.
    bool next_line(std::string_view& line, size_t limit) {
        size_t end;
        if (!line_in_block(limit, end)) return next_line_across(line, limit);
        facts_.known = true;
        facts_.bang_masks = bangs_.data();
        facts_.start = pos_;
        const size_t bang = next_bang();
        facts_.first_bang = bang < end ? bang - pos_ : LineFacts::kNone;
        facts_.has_8bit = next_high() < end;
        line = std::string_view(buf_.data() + pos_, end - pos_);
        take_line_end(end);
        return true;
    }
    // The facts of the line the last `next_line` gave.
    const LineFacts& line_facts() const { return facts_; }
    // Takes the whole lines that lie inside the block without a "!" and within the limit, up
    // to the first that holds one or that `next_line` must put together; returns how many
    // lines were taken (each would have come from `next_line` as one line). With `openers`,
    // the lines whose every "!" is a quiet one are taken too: a "!" that follows a byte of
    // its line other than a blank or a tab (so it does not begin the line's text) and before
    // two bytes that are not a pair of `openers`. (In a block with a CR, or with a limit
    // below 64 bytes, only the lines without "!" are taken.)
    unsigned skip_lines_without_bang(size_t limit, const BangOpeners* openers = nullptr);
    void close();
    // Why the last open failed: the system's text, or "not a regular file".
    const std::string& error_text() const { return error_; }
    // The identity of the open file.
    FileId id() const { return id_; }

private:
    bool fill();  // reads the next block; false at the end of the file
    int peek();   // the next byte without taking it, or EOF

    // Takes the line end at pos_ (LF, CR LF or CR) when there is one.
    void skip_line_end();

    static constexpr size_t kBlockSize = size_t{1} << 16;
    static constexpr size_t kChunk = 64;  // bytes per bit mask of the block scan

    // Scans the block once: one bit per byte for the line end bytes (LF, CR), the "!" and
    // the bytes above 0x7F, in masks of 64 bytes.
    void scan_block();
    void start_cursors();  // next_bang_ and next_high_ for the block just scanned
    // True when the next line lies in the block up to its line end byte `end`, within the
    // limit; false when `next_line` has to put it together (the block is used up, the line
    // crosses its end or reaches the limit, or ends at a CR that is the block's last byte).
    bool line_in_block(size_t limit, size_t& end) const {
        if (pos_ >= len_) return false;
        const size_t stop = pos_ + std::min(len_ - pos_, limit);
        end = detail::first_bit_in(ends_.data(), pos_, stop);
        return end < stop && !(end + 1 == len_ && buf_[end] == '\r');
    }
    // The first "!" and the first 8-bit byte at or after pos_ in the block (len_ for none).
    // Each is searched for again only once pos_ has passed the one found before, so a line
    // before them costs a comparison.
    size_t next_bang() {
        if (next_bang_ < pos_) next_bang_ = detail::first_bit_in(bangs_.data(), pos_, len_);
        return next_bang_;
    }
    size_t next_high() {
        if (next_high_ < pos_) next_high_ = detail::first_bit_in(high_.data(), pos_, len_);
        return next_high_;
    }
    // The line that `line_in_block` refused, put together from the blocks.
    bool next_line_across(std::string_view& line, size_t limit);
    // A "!" at `b` that skip_lines_without_bang may pass over; false where the block does not
    // hold the two bytes after it (which is always safe: the line is then handed out).
    bool quiet_bang(size_t b, const BangOpeners& openers) const {
        if (b == pos_ || b + 2 >= len_) return false;
        const char before = buf_[b - 1];
        if (before == '\n' || before == ' ' || before == '\t') return false;
        return !openers.open(buf_[b + 1], buf_[b + 2]);
    }
    // For a block whose line ends are all LF: takes the lines that end before `stop`, read
    // from the bits of the line end masks, without looking at the bytes. A line of `limit`
    // bytes or more ends the count before it (`next_line` cuts it).
    unsigned count_lines_before(size_t stop, size_t limit);

    std::FILE* fp_ = nullptr;
    FileId id_;
    std::string error_;
    // Moves past the line end byte at `end`, a LF, a CR or the CR of a CR LF.
    void take_line_end(size_t end) {
        pos_ = end;
        if (buf_[end] == '\n')
            ++pos_;
        else
            take_cr();
    }
    // Takes the CR at pos_, and the LF after it (which may begin the next block).
    void take_cr();

    std::string buf_;  // a block of the file; bytes [pos_, len_) are not taken yet
    std::string spill_;  // a line that crosses the end of a block or reaches the limit
    size_t pos_ = 0;
    size_t len_ = 0;
    // Per 64 bytes of the block: its line end bytes, its "!", its 8-bit bytes.
    std::vector<unsigned long long> ends_, bangs_, high_;
    // No "!" lies in the block between the place of the last search and next_bang_, no 8-bit
    // byte before next_high_; both are set for the start of each new block.
    size_t next_bang_ = 0, next_high_ = 0;
    bool block_has_cr_ = false;  // the block holds a CR: not every line end is one LF
    LineFacts facts_;
};

// True when both names exist and name the same file.
bool same_file(const std::string& a, const std::string& b);

// True when the name can be opened for reading as a regular file.
bool readable_file(const std::string& name);

// The text for a name that is not a regular file.
inline constexpr const char* kNotRegular = "not a regular file";

// Create or truncate a file for writing; nullptr on failure (errno set).
std::FILE* open_write_text(const std::string& name);
std::FILE* open_write_binary(const std::string& name);

// The system's text for the last failed file operation.
std::string system_error_text();

}  // namespace file
