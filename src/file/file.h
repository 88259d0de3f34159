// Paths and files: splitting names into their parts, reading text files line by line,
// creating output files.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
    bool next_line(std::string_view& line, size_t limit);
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
    // The first line end byte in [start, start + avail), or start + avail when there is none.
    const char* line_end_in(const char* start, size_t avail) const;

    static constexpr size_t kBlockSize = size_t{1} << 16;

    std::FILE* fp_ = nullptr;
    FileId id_;
    std::string error_;
    // Takes the line end byte at p (pos_ points at it).
    void take_line_end(const char* p);

    std::string buf_;  // a block of the file; bytes [pos_, len_) are not taken yet
    std::string spill_;  // a line that crosses the end of a block or reaches the limit
    size_t pos_ = 0;
    size_t len_ = 0;
    bool block_has_cr_ = false;  // the block holds a CR somewhere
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
