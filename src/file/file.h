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

// A text file read line by line. Lines longer than the limit arrive as several lines.
class TextReader {
public:
    TextReader() = default;
    ~TextReader() { close(); }
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens for reading; false (with errno set) when the file cannot be opened or is a folder.
    bool open(const std::string& name);
    bool is_open() const { return fp_ != nullptr; }
    // Reads the next line of at most `limit` bytes without its line feed; carriage returns
    // and line feeds at the end are removed. False at the end of the file.
    bool getline(std::string& line, size_t limit);
    void close();

private:
    bool fill();  // reads the next block; false at the end of the file
    int peek();   // the next byte without taking it, or EOF

    std::FILE* fp_ = nullptr;
    std::string buf_;  // a block of the file; bytes [pos_, len_) are not taken yet
    size_t pos_ = 0;
    size_t len_ = 0;
};

// True when both names exist and name the same file.
bool same_file(const std::string& a, const std::string& b);

// True when the name can be opened for reading as a regular file.
bool readable_file(const std::string& name);

// Create or truncate a file for writing; nullptr on failure (errno set).
std::FILE* open_write_text(const std::string& name);
std::FILE* open_write_binary(const std::string& name);

// The system's text for the last failed file operation.
std::string system_error_text();

}  // namespace file
