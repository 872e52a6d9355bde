// The sixteen-byte text of a train's field.
#include "model/train_text.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <ostream>

namespace roz {

static_assert(std::endian::native == std::endian::little, "the size of a short text is its last byte");

namespace {

// Room for a long text and its NUL byte.
char* NewLong(size_t size) {
    if (size >= (uint64_t{1} << 56)) throw std::length_error("text too long");
    auto* bytes = static_cast<char*>(std::malloc(size + 1));
    if (!bytes) throw std::bad_alloc();
    return bytes;
}

} // namespace

void TrainText::Init(const char* text, size_t size) {
    words_[0] = words_[1] = 0;
    if (size <= kShortBytes) {
        if (size) std::memcpy(bytes_, text, size);
        bytes_[15] = static_cast<char>(size);
        return;
    }
    char* bytes = NewLong(size);
    std::memcpy(bytes, text, size);
    bytes[size] = '\0';
    std::memcpy(bytes_, &bytes, sizeof bytes);
    words_[1] = static_cast<uint64_t>(size) | (uint64_t{kLongMark} << 56);
}

void TrainText::FreeLong() noexcept {
    std::free(LongData());
}

TrainText& TrainText::assign(const char* text, size_t size) {
    // Made apart first: `text` may be this text's own bytes, and a failed allocation must leave
    // the text as it was.
    TrainText made(text, size);
    return *this = std::move(made);
}

TrainText& TrainText::append(std::string_view more) {
    if (more.empty()) return *this;
    return assign(Joined(view(), more));
}

void TrainText::resize(size_t size, char fill) {
    const size_t now = this->size();
    if (size == now) return;
    std::string text(view().substr(0, size));
    text.resize(size, fill);
    assign(text.data(), text.size());
}

TrainText& TrainText::erase(size_t from, size_t count) {
    std::string text = str();
    text.erase(from, count);
    return assign(text.data(), text.size());
}

std::string TrainText::Joined(std::string_view a, std::string_view b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a).append(b);
    return joined;
}

std::ostream& operator<<(std::ostream& out, const TrainText& text) {
    return out << text.view();
}

} // namespace roz
