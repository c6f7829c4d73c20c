// ShortStr: the record string type — a byte string of at most 255 bytes, cut on every assignment.
// Owned by the device-definition subsystem; used in every record that is copied whole.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace velmo {

// Wraps a std::string under one invariant: sText never exceeds MAX_LEN. Every operation that can
// lengthen the text drops the excess silently, so callers get no sign of a cut. The limit counts
// bytes, not characters. Embedded NUL bytes are kept, except that const char* input ends at the
// first one.
class ShortStr {
public:
    static constexpr size_t MAX_LEN = 255;
    // Same value as std::string's, so results of find and rfind can be compared with either.
    static constexpr size_t npos = std::string::npos;

    ShortStr() = default;
    // Null becomes the empty text; building a string_view from a null pointer would be undefined.
    ShortStr(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
    ShortStr(std::string_view s) { assign(s); }
    ShortStr(const std::string& s) { assign(std::string_view(s)); }
    // The count is limited before the fill, so a huge n allocates no more than 255 bytes need.
    ShortStr(size_t n, char c) { sText.assign(n < MAX_LEN ? n : MAX_LEN, c); }

    ShortStr& operator=(const char* s)
    {
        assign(s ? std::string_view(s) : std::string_view());
        return *this;
    }
    ShortStr& operator=(std::string_view s)
    {
        assign(s);
        return *this;
    }
    ShortStr& operator=(const std::string& s)
    {
        assign(std::string_view(s));
        return *this;
    }

    // substr stops at the end of a shorter text, so only longer input is cut: 300 bytes keep their
    // first 255.
    void assign(std::string_view s) { sText.assign(s.substr(0, MAX_LEN)); }
    ShortStr& append(std::string_view s)
    {
        // Takes only what still fits: with 250 bytes held, appending 10 adds the first 5.
        if (sText.size() < MAX_LEN) sText.append(s.substr(0, MAX_LEN - sText.size()));
        return *this;
    }
    ShortStr& operator+=(std::string_view s) { return append(s); }
    ShortStr& operator+=(const char* s) { return append(s ? std::string_view(s) : std::string_view()); }
    ShortStr& operator+=(const std::string& s) { return append(std::string_view(s)); }
    // Needed beside the other overloads: a ShortStr converts to both std::string and string_view,
    // so the call would be ambiguous.
    ShortStr& operator+=(const ShortStr& s) { return append(std::string_view(s.sText)); }
    ShortStr& operator+=(char c)
    {
        push_back(c);
        return *this;
    }
    void push_back(char c)
    {
        // At the limit the byte is dropped.
        if (sText.size() < MAX_LEN) sText.push_back(c);
    }
    void clear() noexcept { sText.clear(); }
    // Shrinking or growing within the limit; longer requests stop at 255.
    void resize(size_t n, char c = '\0') { sText.resize(n < MAX_LEN ? n : MAX_LEN, c); }

    const std::string& str() const noexcept { return sText; }
    // Refers to the member itself, so the reference must not outlive this object.
    operator const std::string&() const noexcept { return sText; }
    // The view is invalidated when the text changes or the object goes away.
    operator std::string_view() const noexcept { return sText; }
    const char* c_str() const noexcept { return sText.c_str(); }
    const char* data() const noexcept { return sText.data(); }
    size_t size() const noexcept { return sText.size(); }
    size_t length() const noexcept { return sText.size(); }
    bool empty() const noexcept { return sText.empty(); }
    char operator[](size_t i) const { return sText[i]; }
    // Overwrites a byte in place, which cannot change the length. The index is not checked.
    char& operator[](size_t i) { return sText[i]; }
    // As with std::string, front and back require a non-empty text.
    char front() const { return sText.front(); }
    char back() const { return sText.back(); }
    std::string::const_iterator begin() const noexcept { return sText.begin(); }
    std::string::const_iterator end() const noexcept { return sText.end(); }
    // Throws std::out_of_range when pos is beyond the size; pos equal to the size gives an empty
    // text.
    std::string substr(size_t pos = 0, size_t n = npos) const { return sText.substr(pos, n); }
    size_t find(std::string_view s, size_t pos = 0) const noexcept { return sText.find(s, pos); }
    size_t find(char c, size_t pos = 0) const noexcept { return sText.find(c, pos); }
    size_t rfind(char c, size_t pos = npos) const noexcept { return sText.rfind(c, pos); }

    friend bool operator==(const ShortStr& a, const ShortStr& b) noexcept { return a.sText == b.sText; }
    // b must not be null; unlike in the constructors, there is no substitute for it here.
    friend bool operator==(const ShortStr& a, const char* b) noexcept { return a.sText == std::string_view(b); }
    // b is compared uncut, so a text over 255 bytes never equals a ShortStr, even one assigned
    // from it.
    friend bool operator==(const ShortStr& a, const std::string& b) noexcept { return a.sText == b; }
    friend bool operator==(const ShortStr& a, std::string_view b) noexcept { return a.sText == b; }
    friend std::strong_ordering operator<=>(const ShortStr& a, const ShortStr& b) noexcept
    {
        // Turns the sign of compare into an ordering. Bytes compare as unsigned values, so case
        // matters and 0x80 sorts after 'z'.
        return a.sText.compare(b.sText) <=> 0;
    }

    // Concatenation yields an uncut std::string; it is cut only when assigned to a ShortStr.
    friend std::string operator+(const ShortStr& a, const ShortStr& b) { return a.sText + b.sText; }
    friend std::string operator+(const ShortStr& a, const char* b) { return a.sText + b; }
    friend std::string operator+(const char* a, const ShortStr& b) { return a + b.sText; }
    friend std::string operator+(const ShortStr& a, const std::string& b) { return a.sText + b; }
    friend std::string operator+(const std::string& a, const ShortStr& b) { return a + b.sText; }
    // The view is copied into a std::string first because C++20 has no operator+ for string and
    // string_view.
    friend std::string operator+(const ShortStr& a, std::string_view b) { return a.sText + std::string(b); }
    friend std::string operator+(std::string_view a, const ShortStr& b) { return std::string(a) + b.sText; }
    friend std::string operator+(const ShortStr& a, char b) { return a.sText + b; }
    friend std::string operator+(char a, const ShortStr& b) { return a + b.sText; }

    friend std::ostream& operator<<(std::ostream& os, const ShortStr& s) { return os << s.sText; }

private:
    std::string sText;
};

}  // namespace velmo

template <>
struct std::hash<velmo::ShortStr> {
    // Hashes the same text that operator== compares, so equal keys get equal hashes.
    size_t operator()(const velmo::ShortStr& s) const noexcept { return std::hash<std::string>{}(s.str()); }
};
