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
    std::size_t Size() const { return count_; }
    std::size_t Bytes() const { return words_.capacity() * sizeof(uint64_t); }

  private:
    std::vector<uint64_t> words_;
    std::size_t count_ = 0;
    unsigned bits_ = 1;
};

} // namespace roz
