// Packing and unpacking a permutation bit by bit.
#include "document/packed_order.h"

#include <bit>

namespace roz {

PackedOrder::PackedOrder(const std::vector<std::size_t>& order) : count_(order.size()) {
    // The width is that of the largest position, count - 1: 100 000 entries need 17 bits for 99
    // 999. Zero or one entry uses 1 bit.
    bits_ = order.size() > 1 ? unsigned(std::bit_width(order.size() - 1)) : 1;
    words_.assign((count_ * bits_ + 63) / 64, 0);
    for (std::size_t i = 0; i < count_; ++i) {
        const std::size_t bit = i * bits_;
        const uint64_t value = order[i];
        words_[bit / 64] |= value << (bit % 64);
        // An entry that crosses a word boundary puts its high bits in the next word. With 17 bits,
        // entry 3 starts at bit 51: 13 bits go in word 0 and 4 in word 1.
        if (bit % 64 + bits_ > 64) words_[bit / 64 + 1] |= value >> (64 - bit % 64);
    }
}

std::vector<std::size_t> PackedOrder::Unpack() const {
    std::vector<std::size_t> order(count_);
    // A shift by 64 is undefined in C++, so a 64-bit width takes the all-ones mask directly.
    const uint64_t mask = bits_ == 64 ? ~uint64_t{0} : (uint64_t{1} << bits_) - 1;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::size_t bit = i * bits_;
        uint64_t value = words_[bit / 64] >> (bit % 64);
        if (bit % 64 + bits_ > 64) value |= words_[bit / 64 + 1] << (64 - bit % 64);
        order[i] = std::size_t(value & mask);
    }
    return order;
}

} // namespace roz
