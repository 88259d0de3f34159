// The files a run writes and reads: temporary names committed at the end of the run, checked
// writes, and the clash test between what the run reads and what it writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/output.h"
#include "kiv/run.h"
#include "kiv/state.h"
#include "msg/msg.h"

namespace kiv {

namespace {

constexpr size_t kOutputBuffer = 1 << 16;  // output goes to the system in large blocks

std::pair<unsigned long long, unsigned long long> key(const file::FileId& id) {
    return {id.dev, id.ino};
}

WrittenFile* written_entry(std::FILE* fp) {
    if (!fp) return nullptr;
    // Newest first: a page is closed before the next one opens, so the stream is found at
    // once, and each file is closed only once.
    std::vector<WrittenFile>& w = run.files.written;
    for (size_t i = w.size(); i-- > 0;)
        if (w[i].fp == fp) return &w[i];
    return nullptr;
}

// The written file of that identity, or nullptr.
WrittenFile* written_as_id(const file::FileId& id) {
    RunFiles& f = run.files;
    if (id.known) {
        auto i = f.written_by_id.find(key(id));
        if (i != f.written_by_id.end()) return &f.written[i->second];
    }
    return nullptr;
}

// The written file a read file (by resolved name or identity) is, or nullptr.
WrittenFile* written_as(const std::string& resolved, const file::FileId& id) {
    RunFiles& f = run.files;
    auto n = f.written_by_name.find(resolved);
    if (n != f.written_by_name.end()) return &f.written[n->second];
    return written_as_id(id);
}

const ReadFile* read_as(const std::string& resolved, const file::FileId& id) {
    RunFiles& f = run.files;
    auto n = f.read_by_name.find(resolved);
    if (n != f.read_by_name.end()) return &f.read[n->second];
    if (id.known) {
        auto i = f.read_by_id.find(key(id));
        if (i != f.read_by_id.end()) return &f.read[i->second];
    }
    return nullptr;
}

void write_error(const std::string& name, int err) {
    msg::msg_error("couldn't write <%s>: %s", name.c_str(), std::strerror(err ? err : EIO));
    run.error = true;
}

// Stream buffers of finished files, handed to the next file opened: a run that writes
// thousands of pages allocates a few.
std::vector<std::unique_ptr<char[]>> spare_buffers;

void give_buffer(std::FILE* fp, WrittenFile& w) {
    if (!spare_buffers.empty()) {
        w.buffer = std::move(spare_buffers.back());
        spare_buffers.pop_back();
    } else {
        w.buffer = std::make_unique<char[]>(kOutputBuffer);
    }
    std::setvbuf(fp, w.buffer.get(), _IOFBF, kOutputBuffer);
}

// The stream that files written only through the output blocks (HTML pages above all) share,
// one at a time: it writes to the descriptor of the file that holds it, so a page costs an
// open and a close of its descriptor instead of a stream made and freed of its own. It is
// made on first use and kept for the process.
struct PageStream {
    std::FILE* fp = nullptr;
    int fd = -1;  // the descriptor of the file holding the stream, -1 when it is free
};
PageStream page_stream;

// Writes all of the bytes to the holder's descriptor and returns how many were written: fewer
// (errno set) when a write fails, which marks the stream as failed as a failed write to any
// stream does. The count is never negative: the stream takes it as a size.
ssize_t page_stream_write(void* cookie, const char* bytes, size_t size) {
    const int fd = static_cast<PageStream*>(cookie)->fd;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The shared stream, now writing to `fd`, or nullptr when another file holds it or it cannot
// be made (the caller then makes a stream of its own).
std::FILE* take_page_stream(int fd) {
    if (page_stream.fd >= 0) return nullptr;
    if (!page_stream.fp) {
        cookie_io_functions_t io{};
        io.write = page_stream_write;
        page_stream.fp = ::fopencookie(&page_stream, "wb", io);
        if (!page_stream.fp) return nullptr;
        std::setvbuf(page_stream.fp, nullptr, _IONBF, 0);  // it is handed whole blocks
    }
    clearerr_unlocked(page_stream.fp);
    page_stream.fd = fd;
    return page_stream.fp;
}

// Closes the descriptor of the file holding the shared stream and frees the stream; false
// (errno set) when the close fails.
bool release_page_stream() {
    const int fd = page_stream.fd;
    page_stream.fd = -1;
    return ::close(fd) == 0;
}

// Flushes and closes the stream of a written file, reporting the first failure.
void finish(WrittenFile& w) {
    if (!w.fp) return;
    flush_output_of(w.fp);
    int err = w.write_errno;
    // The streams are not shared between threads: the unlocked forms skip the lock.
    bool bad = ferror_unlocked(w.fp) != 0;
    if (fflush_unlocked(w.fp) != 0) {
        bad = true;
        if (!err) err = errno;
    }
    const bool closed = w.fp == page_stream.fp ? release_page_stream() : std::fclose(w.fp) == 0;
    if (!closed) {
        bad = true;
        if (!err) err = errno;
    }
    w.fp = nullptr;
    if (w.buffer) spare_buffers.push_back(std::move(w.buffer));
    if (bad && !w.failed) {
        w.failed = true;
        write_error(w.name, err);
    }
}

// What the umask lets a new file have. The umask can only be read by setting it, and the run
// never changes it, so it is read once.
mode_t umask_mode() {
    static const mode_t mode = [] {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

// A unique temporary name beside the final one: "." + NAME + ".kiv-" + six characters. The
// file is made with open(O_EXCL) and the default mode 0666, which the umask cuts as it does for
// any new file, so a new output needs no mode change of its own.
int make_temp_file(std::string& temp, std::string_view folder, std::string_view base) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static unsigned long long counter = 0;
    static const unsigned long long pid = static_cast<unsigned long long>(::getpid());
    const unsigned long long seed =
        (pid << 24) ^
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&temp));
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long v = (seed + ++counter) * 0x9E3779B97F4A7C15ULL;
        char tail[6];
        for (char& c : tail) {
            c = kChars[v % 62];
            v /= 62;
        }
        temp.clear();
        temp.reserve(folder.size() + base.size() + 1 + 5 + sizeof tail);
        temp.append(folder).append(1, '.').append(base).append(".kiv-").append(tail, sizeof tail);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

file::FileId id_of(const struct stat& st) {
    return file::FileId{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino), true};
}

}  // namespace

namespace {

// A stream written only through the output blocks is handed whole blocks, which it writes at
// once: it needs no buffer of its own (unbuffered).
std::FILE* open_file(const std::string& name, const char* error_fmt, bool unbuffered) {
    RunFiles& f = run.files;
    WrittenFile w;
    w.name = name;
    // The names and identities the clash tests look up are kept in the indexes only.
    std::string resolved = file::resolved_name(name);
    // One look at the name answers whether it exists, what it is and which file it is; only a
    // link is looked at again, through it.
    struct stat st;
    const bool named = ::lstat(name.c_str(), &st) == 0;
    const bool is_link = named && S_ISLNK(st.st_mode);
    const bool exists = named && (!is_link || ::stat(name.c_str(), &st) == 0);
    const file::FileId target_id = exists ? id_of(st) : file::FileId{};
    file::FileId temp_id;
    if (const ReadFile* r = read_as(resolved, target_id)) {
        msg::msg_error("couldn't write <%s>: the run reads <%s>", name.c_str(), r->name.c_str());
        run.error = true;
        return nullptr;
    }
    // The name is entered at once, so that the one lookup also tells whether the run writes
    // it already; it is taken out again if the file is not opened after all.
    const size_t index = f.written.size();
    const auto [slot, fresh] = f.written_by_name.try_emplace(std::move(resolved), index);
    const WrittenFile* o = fresh ? written_as_id(target_id) : &f.written[slot->second];
    if (o) {
        msg::msg_error("couldn't write <%s>: the run writes <%s> already", name.c_str(),
                       o->name.c_str());
        if (fresh) f.written_by_name.erase(slot);
        run.error = true;
        return nullptr;
    }

    if (exists && !S_ISREG(st.st_mode)) {
        // A device or FIFO cannot be replaced by a rename: it is written as it is.
        w.fp = std::fopen(name.c_str(), "wb");
    } else {
        // Only a link as the last part puts the file elsewhere than its name says; any other
        // name reaches its folder as it is, so only a link (to a file) needs its full
        // resolution.
        std::string link_target;
        if (is_link && exists) {
            std::error_code ec;
            link_target = std::filesystem::canonical(name, ec).string();
            if (ec) link_target.clear();
        }
        const std::string& target = link_target.empty() ? name : link_target;
        w.replaces = named;
        if (is_link && exists && target != name) w.target = target;
        // The folder part, up to its last slash, names the same folder the name does.
        const std::string_view whole = target;
        const size_t slash = whole.rfind('/');
        const size_t base_from = slash == std::string::npos ? 0 : slash + 1;
        // The name is cut so that the temporary name fits where the final one does.
        std::string temp;
        int fd = make_temp_file(temp, whole.substr(0, base_from), whole.substr(base_from, 200));
        if (fd >= 0) {
            // A file written over keeps the mode it had; a new one has what the umask allows.
            const mode_t mode = exists ? (st.st_mode & 07777) : umask_mode();
            if (mode != umask_mode()) ::fchmod(fd, mode);
            struct stat ts;
            if (::fstat(fd, &ts) == 0) temp_id = id_of(ts);
            if (unbuffered) w.fp = take_page_stream(fd);
            if (!w.fp) w.fp = ::fdopen(fd, "wb");
            if (!w.fp) {
                int e = errno;
                ::close(fd);
                ::unlink(temp.c_str());
                errno = e;
            } else {
                w.temp = std::move(temp);
            }
        }
    }
    if (!w.fp) {
        f.written_by_name.erase(slot);
        msg::msg_open_error(error_fmt, name);
        run.error = true;
        return nullptr;
    }
    if (unbuffered) {
        if (w.fp != page_stream.fp) std::setvbuf(w.fp, nullptr, _IONBF, 0);
    } else {
        give_buffer(w.fp, w);
    }
    if (target_id.known) f.written_by_id.emplace(key(target_id), index);
    if (temp_id.known) f.written_by_id.emplace(key(temp_id), index);
    f.written.push_back(std::move(w));
    return f.written.back().fp;
}

}  // namespace

std::FILE* open_output_file(const std::string& name, bool binary, const char* error_fmt) {
    (void)binary;  // no line-end translation on this platform
    return open_file(name, error_fmt, false);
}

std::FILE* open_block_output_file(const std::string& name, const char* error_fmt) {
    return open_file(name, error_fmt, true);
}

void expect_output_files(size_t count) {
    RunFiles& f = run.files;
    f.written.reserve(f.written.size() + count);
    f.written_by_name.reserve(f.written_by_name.size() + count);
    // A new file has one identity (its temporary file), one written over two.
    f.written_by_id.reserve(f.written_by_id.size() + count);
}

bool close_output_file(std::FILE* fp) {
    WrittenFile* w = written_entry(fp);
    if (!w) return false;
    finish(*w);
    return !w->failed;
}

void note_write_failure(std::FILE* fp) {
    int err = errno ? errno : EIO;
    if (fp == stdout) {
        if (!run.files.stdout_errno) run.files.stdout_errno = err;
        return;
    }
    if (WrittenFile* w = written_entry(fp))
        if (!w->write_errno) w->write_errno = err;
}

bool admit_input_file(const std::string& name, const file::FileId& id, std::string& clash) {
    RunFiles& f = run.files;
    std::string resolved = file::resolved_name(name);
    if (WrittenFile* w = written_as(resolved, id)) {
        w->dropped = true;
        clash = w->name;
        return false;
    }
    if (f.read_by_name.count(resolved) == 0 && (!id.known || f.read_by_id.count(key(id)) == 0)) {
        size_t index = f.read.size();
        f.read_by_name.emplace(resolved, index);
        if (id.known) f.read_by_id.emplace(key(id), index);
        f.read.push_back(ReadFile{name, std::move(resolved), id});
    }
    return true;
}

namespace {

// Puts a finished temporary file in place of its target, atomically. Where the target exists
// the two are exchanged and the old file, now under the temporary name, is removed: a plain
// rename over an existing file makes ext4 start writing the new file's data out inside the
// rename (its guard for programs that never sync), which costs milliseconds a file and most of
// the wall time of a run that rewrites thousands of pages. Where there is nothing to exchange
// with (a new name, so the exchange is not tried), or the file system cannot exchange, the
// plain rename does the work.
int put_in_place(const std::string& temp, const std::string& target, bool replaces) {
#ifdef RENAME_EXCHANGE
    if (replaces &&
        ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
#endif
    return std::rename(temp.c_str(), target.c_str());
}

}  // namespace

bool output_intact() {
    if (output_to_stdout()) return run.files.stdout_errno == 0;
    for (const WrittenFile& w : run.files.written) {
        if (w.name != run.output.full) continue;
        if (w.failed || w.dropped || w.write_errno) return false;
        return !w.fp || std::ferror(w.fp) == 0;
    }
    return true;
}

void finish_output_files() {
    for (WrittenFile& w : run.files.written)
        if (w.fp != run.log.fp) finish(w);
    run.out = nullptr;  // write_bytes drops what still comes for a finished output file
    flush_output_of(stdout);
    if (output_to_stdout() && !options.test && !run.files.stdout_checked) {
        run.files.stdout_checked = true;
        int err = run.files.stdout_errno;
        bool bad = std::ferror(stdout) != 0;
        if (std::fflush(stdout) != 0) {
            bad = true;
            if (!err) err = errno;
        }
        if (bad || err) {
            if (!run.files.stdout_errno) run.files.stdout_errno = err ? err : EIO;
            write_error("standard output", err);
        }
    }
}

void commit_output_files() {
    finish_output_files();
    if (run.log.fp) {
        // Errors of the log itself can only go to standard error.
        msg::msg_set_log(nullptr);
        for (WrittenFile& w : run.files.written)
            if (w.fp == run.log.fp) finish(w);
    }
    run.log.fp = run.tree.fp = run.project.fp = run.hyphen.fp = nullptr;
    for (WrittenFile& w : run.files.written) {
        if (w.temp.empty()) continue;
        if (w.failed || w.dropped) {
            ::unlink(w.temp.c_str());
        } else if (put_in_place(w.temp, w.target.empty() ? w.name : w.target, w.replaces) != 0) {
            int e = errno;
            ::unlink(w.temp.c_str());
            write_error(w.name, e);
        }
        w.temp.clear();
    }
    run.files.written.clear();
    run.files.written_by_name.clear();
    run.files.written_by_id.clear();
}

void discard_output_files() {
    flush_output_of(stdout);  // standard output is not discarded
    drop_output();
    if (run.log.fp) msg::msg_set_log(nullptr);
    for (WrittenFile& w : run.files.written) {
        if (w.fp == page_stream.fp && w.fp)
            release_page_stream();
        else if (w.fp)
            std::fclose(w.fp);
        w.fp = nullptr;
        if (!w.temp.empty()) ::unlink(w.temp.c_str());
    }
    run.files.written.clear();
    run.out = nullptr;
    run.log.fp = run.tree.fp = run.project.fp = run.hyphen.fp = nullptr;
}

}  // namespace kiv
