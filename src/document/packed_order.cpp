// Packing and unpacking a permutation bit by bit.
#include "document/packed_order.h"

#include <bit>

namespace roz {

PackedOrder::PackedOrder(const std::vector<std::size_t>& order) : Count(order.size()) {
    Bits = order.size() > 1 ? unsigned(std::bit_width(order.size() - 1)) : 1;
    Words.assign((Count * Bits + 63) / 64, 0);
    for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t bit = i * Bits;
        const uint64_t value = order[i];
        Words[bit / 64] |= value << (bit % 64);
        if (bit % 64 + Bits > 64) Words[bit / 64 + 1] |= value >> (64 - bit % 64);
    }
}

std::vector<std::size_t> PackedOrder::Unpack() const {
    std::vector<std::size_t> order(Count);
    const uint64_t mask = Bits == 64 ? ~uint64_t{0} : (uint64_t{1} << Bits) - 1;
    for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t bit = i * Bits;
        uint64_t value = Words[bit / 64] >> (bit % 64);
        if (bit % 64 + Bits > 64) value |= Words[bit / 64 + 1] << (64 - bit % 64);
        order[i] = std::size_t(value & mask);
    }
    return order;
}

} // namespace roz
