// A permutation of positions packed into as few bits per entry as the largest one needs: the
// history keeps one per sort, and 100 000 trains take 17 bits each instead of 64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace roz {

class PackedOrder {
  public:
    PackedOrder() = default;
    explicit PackedOrder(const std::vector<std::size_t>& order);

    std::vector<std::size_t> Unpack() const;
    std::size_t Size() const { return Count; }
    std::size_t Bytes() const { return Words.capacity() * sizeof(uint64_t); }

  private:
    std::vector<uint64_t> Words;
    std::size_t Count = 0;
    unsigned Bits = 1;
};

} // namespace roz
