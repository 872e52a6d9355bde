// The text of one field of a train record: sixteen bytes, a short text held in them.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace roz {

// A train has 39 texts, nearly all of them a few bytes long (times, numbers, "none" read as
// empty). Held as std::string each took 32 bytes and the record 1.3 KB; held here, a text of up
// to 14 bytes sits in the field's own 16 bytes, a longer one in memory of its own. The record
// takes half the memory, and half the cache lines that reading, checking and copying a list of
// trains walk through.
//
// The bytes are code page 1250 as everywhere in the model. Every text is followed by a NUL byte.
// A text of up to kShortBytes bytes is always held in place, with zero bytes after it, so that
// equal short texts have equal field bytes; an empty text is sixteen zero bytes.
//
// It reads like a std::string: it converts to std::string_view and std::string, compares with
// both and with literals, and offers the members the program uses (anything else is at hand
// through view()). A member that changes the
// text gives a new text; none hands out room beyond the text's end.
class TrainText {
  public:
    static constexpr size_t kShortBytes = 14;

    TrainText() noexcept : words_{0, 0} {}
    TrainText(std::string_view text) { Init(text.data(), text.size()); }      // NOLINT: reads as a string
    TrainText(const char* text) : TrainText(std::string_view(text)) {}        // NOLINT
    TrainText(const std::string& text) : TrainText(std::string_view(text)) {} // NOLINT
    TrainText(const char* text, size_t size) { Init(text, size); }
    TrainText(const TrainText& other) {
        if (other.IsShort()) {
            words_[0] = other.words_[0];
            words_[1] = other.words_[1];
        } else {
            Init(other.LongData(), other.LongSize());
        }
    }
    TrainText(TrainText&& other) noexcept : words_{other.words_[0], other.words_[1]} {
        other.words_[0] = other.words_[1] = 0;
    }
    ~TrainText() {
        if (!IsShort()) FreeLong();
    }

    TrainText& operator=(const TrainText& other) {
        if (this != &other) {
            if (other.IsShort() && IsShort()) {
                words_[0] = other.words_[0];
                words_[1] = other.words_[1];
            } else {
                assign(other.data(), other.size());
            }
        }
        return *this;
    }
    TrainText& operator=(TrainText&& other) noexcept {
        if (this != &other) {
            if (!IsShort()) FreeLong();
            words_[0] = other.words_[0];
            words_[1] = other.words_[1];
            other.words_[0] = other.words_[1] = 0;
        }
        return *this;
    }
    TrainText& operator=(std::string_view text) { return assign(text.data(), text.size()); }
    TrainText& operator=(const char* text) { return *this = std::string_view(text); }
    TrainText& operator=(const std::string& text) { return *this = std::string_view(text); }
    TrainText& operator=(char c) { return assign(&c, 1); }

    // Replaces the text; `text` may point into this text itself.
    TrainText& assign(const char* text, size_t size);
    TrainText& assign(std::string_view text) { return assign(text.data(), text.size()); }

    // The text of `size` bytes (at most kShortBytes) whose first 16 bytes, readable whatever
    // the size, are at `sixteen`: copied at once, the bytes past the text cleared.
    void AssignShort(const char* sixteen, size_t size) noexcept {
        if (!IsShort()) FreeLong();
#ifdef __SSE2__
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen));
        const __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i kept = _mm_cmplt_epi8(positions, _mm_set1_epi8(static_cast<char>(size)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes_), _mm_and_si128(bytes, kept));
#else
        words_[0] = words_[1] = 0;
        std::memcpy(bytes_, sixteen, size);
#endif
        bytes_[15] = static_cast<char>(size);
    }

    size_t size() const noexcept {
        return IsShort() ? bytes_[15] : LongSize();
    }
    bool empty() const noexcept {
        return words_[1] == 0 && words_[0] == 0;
    }
    const char* data() const noexcept {
        return IsShort() ? bytes_ : LongData();
    }
    char* data() noexcept {
        return IsShort() ? bytes_ : LongData();
    }
    const char* c_str() const noexcept {
        return data();
    }
    const char* begin() const noexcept {
        return data();
    }
    const char* end() const noexcept {
        return data() + size();
    }
    char* begin() noexcept {
        return data();
    }
    char* end() noexcept {
        return data() + size();
    }
    char operator[](size_t at) const noexcept {
        return data()[at];
    }
    char& operator[](size_t at) noexcept {
        return data()[at];
    }
    char front() const noexcept {
        return data()[0];
    }
    char back() const noexcept {
        return data()[size() - 1];
    }

    std::string_view view() const noexcept {
        return {data(), size()};
    }

    // Whether the text is held in the field itself; its sixteen bytes then are the text itself,
    // equal for equal texts, which a table can take as a key.
    bool IsShort() const noexcept {
        return static_cast<uint8_t>(bytes_[15]) != kLongMark;
    }
    uint64_t Word(size_t i) const noexcept {
        return words_[i];
    }
    std::string str() const {
        return std::string(data(), size());
    }
    // Implicit, so that a field reads as a string wherever a view is taken.
    operator std::string_view() const noexcept { // NOLINT
        return view();
    }
    explicit operator std::string() const {
        return str();
    }

    void clear() noexcept {
        if (!IsShort()) FreeLong();
        words_[0] = words_[1] = 0;
    }
    TrainText& append(std::string_view more);
    TrainText& operator+=(std::string_view more) {
        return append(more);
    }
    // The text cut to its first `size` bytes, or padded with `fill` up to them.
    void resize(size_t size, char fill = '\0');
    TrainText& erase(size_t from = 0, size_t count = std::string::npos);

    static constexpr size_t npos = std::string::npos;
    size_t find(std::string_view part, size_t from = 0) const noexcept {
        return view().find(part, from);
    }
    size_t find(char c, size_t from = 0) const noexcept {
        return view().find(c, from);
    }

    std::string substr(size_t from = 0, size_t count = npos) const {
        return std::string(view().substr(from, count));
    }

    friend bool operator==(const TrainText& a, const TrainText& b) noexcept {
        if (a.IsShort() || b.IsShort()) return a.words_[0] == b.words_[0] && a.words_[1] == b.words_[1];
        return a.view() == b.view();
    }
    friend bool operator==(const TrainText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const TrainText& a, const char* b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const TrainText& a, const std::string& b) noexcept {
        return a.view() == b;
    }
    friend std::strong_ordering operator<=>(const TrainText& a, const TrainText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const TrainText& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    friend std::strong_ordering operator<=>(const TrainText& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const TrainText& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }

    friend std::string operator+(const TrainText& a, std::string_view b) {
        return Joined(a.view(), b);
    }
    friend std::string operator+(std::string_view a, const TrainText& b) {
        return Joined(a, b.view());
    }
    friend std::string operator+(const TrainText& a, const TrainText& b) {
        return Joined(a.view(), b.view());
    }
    friend std::string operator+(const TrainText& a, const char* b) {
        return Joined(a.view(), b);
    }
    friend std::string operator+(const char* a, const TrainText& b) {
        return Joined(a, b.view());
    }
    friend std::string operator+(const TrainText& a, const std::string& b) {
        return Joined(a.view(), b);
    }
    friend std::string operator+(const std::string& a, const TrainText& b) {
        return Joined(a, b.view());
    }
    friend std::string operator+(std::string&& a, const TrainText& b) {
        return std::move(a.append(b.view()));
    }
    friend std::string operator+(const TrainText& a, char b) {
        return Joined(a.view(), std::string_view(&b, 1));
    }
    friend std::string operator+(char a, const TrainText& b) {
        return Joined(std::string_view(&a, 1), b.view());
    }

  private:
    static constexpr uint8_t kLongMark = 0x80;

    char* LongData() const noexcept {
        char* at;
        std::memcpy(&at, bytes_, sizeof at);
        return at;
    }
    size_t LongSize() const noexcept {
        return static_cast<size_t>(words_[1] & ~(uint64_t{0xFF} << 56));
    }
    void Init(const char* text, size_t size);
    void FreeLong() noexcept;
    static std::string Joined(std::string_view a, std::string_view b);

    // Short: the text, zero bytes, and its size in the last byte. Long: the address of its
    // bytes, then their count in seven bytes and kLongMark in the last.
    union {
        char bytes_[16];
        uint64_t words_[2];
    };
};

static_assert(sizeof(TrainText) == 16);

std::ostream& operator<<(std::ostream& out, const TrainText& text);

} // namespace roz

template <> struct std::hash<roz::TrainText> {
    size_t operator()(const roz::TrainText& text) const noexcept {
        return std::hash<std::string_view>()(text.view());
    }
};
