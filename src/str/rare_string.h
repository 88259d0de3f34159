// A string field that is empty in nearly every record: one pointer while empty, a heap string
// once set. Reads see a `const std::string&` (an empty one while unset), so it is used where a
// std::string is read.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace str {

class RareString {
public:
    RareString() = default;
    RareString(const RareString& o) : text_(o.text_ ? std::make_unique<std::string>(*o.text_) : nullptr) {}
    RareString(RareString&&) noexcept = default;
    RareString& operator=(const RareString& o) {
        if (this != &o) assign(o.get());
        return *this;
    }
    RareString& operator=(RareString&&) noexcept = default;
    RareString& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    RareString& operator=(const std::string& s) { return *this = std::string_view(s); }
    RareString& operator=(const char* s) { return *this = std::string_view(s); }

    const std::string& get() const { return text_ ? *text_ : empty_string(); }
    operator const std::string&() const { return get(); }
    operator std::string_view() const { return get(); }

    bool empty() const { return !text_ || text_->empty(); }
    size_t size() const { return get().size(); }
    const char* c_str() const { return get().c_str(); }
    const char* data() const { return get().data(); }
    void clear() { text_.reset(); }
    // The string itself, for changes in place.
    std::string& edit() {
        if (!text_) text_ = std::make_unique<std::string>();
        return *text_;
    }

private:
    static const std::string& empty_string() {
        static const std::string empty;
        return empty;
    }
    void assign(std::string_view s) {
        if (s.empty()) {
            text_.reset();
        } else if (text_) {
            text_->assign(s);
        } else {
            text_ = std::make_unique<std::string>(s);
        }
    }
    std::unique_ptr<std::string> text_;
};

inline std::string operator+(const RareString& a, std::string_view b) {
    std::string s = a.get();
    s.append(b);
    return s;
}
inline std::string operator+(std::string_view a, const RareString& b) {
    std::string s(a);
    s.append(b.get());
    return s;
}
inline std::string operator+(const std::string& a, const RareString& b) { return a + b.get(); }
inline std::string operator+(const char* a, const RareString& b) { return std::string(a) + b.get(); }
inline bool operator==(const RareString& a, std::string_view b) { return a.get() == b; }

}  // namespace str
