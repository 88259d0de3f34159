// A growable run of bytes for the hot buffers of pass 2 (the word list's text, the output
// block): appending is one test of the room and one copy, and emptying keeps the room.
// Unlike std::string it keeps no terminating zero and leaves new room unset: resize only
// moves the end, so callers grow it over bytes they write themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace kiv {

class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer& o) { append(o.view()); }
    ByteBuffer& operator=(const ByteBuffer& o) {
        if (this != &o) {
            clear();
            append(o.view());
        }
        return *this;
    }
    ByteBuffer(ByteBuffer&& o) noexcept { swap(o); }
    ByteBuffer& operator=(ByteBuffer&& o) noexcept {
        swap(o);
        return *this;
    }

    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return room_; }
    std::string_view view() const { return std::string_view(bytes_.get(), size_); }
    char& operator[](size_t i) { return bytes_[i]; }
    char operator[](size_t i) const { return bytes_[i]; }
    char& back() { return bytes_[size_ - 1]; }

    void clear() { size_ = 0; }
    // Room for n bytes in all, keeping the bytes held.
    void reserve(size_t n) {
        if (n > room_) grow(n, nullptr, 0);
    }
    // Sets the size; bytes beyond the old size are left as the room held them.
    void resize(size_t n) {
        reserve(n);
        size_ = n;
    }
    // The bytes may lie in the buffer itself: when it grows they are copied before the old
    // room is freed.
    void append(const char* p, size_t n) {
        if (size_ + n > room_) {
            grow(size_ + n, p, n);
            return;
        }
        if (n != 0) std::memcpy(bytes_.get() + size_, p, n);
        size_ += n;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(size_t n, char c) {
        if (n == 0) return;
        reserve(size_ + n);
        std::memset(bytes_.get() + size_, c, n);
        size_ += n;
    }
    void push_back(char c) {
        if (size_ == room_) reserve(size_ + 1);
        bytes_[size_++] = c;
    }
    void swap(ByteBuffer& o) noexcept {
        bytes_.swap(o.bytes_);
        std::swap(size_, o.size_);
        std::swap(room_, o.room_);
    }

private:
    // New room of at least twice the old, the bytes held copied over, then the n bytes at p.
    [[gnu::noinline]] void grow(size_t need, const char* p, size_t n) {
        const size_t room = std::max({need, room_ * 2, size_t{64}});
        std::unique_ptr<char[]> bytes(new char[room]);
        if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
        if (n != 0) std::memcpy(bytes.get() + size_, p, n);
        bytes_.swap(bytes);
        room_ = room;
        size_ += n;
    }

    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    size_t room_ = 0;
};

}  // namespace kiv
