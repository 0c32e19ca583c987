// The one hash table of the merge and the removal: open addressing over slots that each hold a
// 32-bit position into something the table's owner keeps (the lines of a section, the entries
// of a table of sections) beside the hash of that position's key. The owner keeps the keys;
// the table compares them only when the hashes agree, through a predicate the owner passes, so
// that a probe reads a key's bytes, which lie elsewhere in memory, only when it is likely the
// one. At most three quarters of the slots are used, so that a probe always ends at an empty
// one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace fx {

// The hash of a key; named tells a line's name from a line's whole text that reads the same.
// Both halves of a 64-bit hash are kept (a 32-bit system's hash has only the one).
inline std::uint32_t HashOfKey(std::string_view key, bool named = false) {
  const std::uint64_t hash =
      std::hash<std::string_view>()(key) ^ (named ? 0x9e3779b97f4a7c15ull : 0);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

class PositionTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Empties the table and makes room for count positions without growing.
  void Reset(std::size_t count = 0) {
    used_ = 0;
    slots_.assign(SlotsFor(count), Slot{0, kNone});
  }

  // The position whose key has hash and for which same(position) holds, or kNone.
  template <typename Same>
  std::uint32_t Find(std::uint32_t hash, Same same) const {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot].position != kNone; slot = (slot + 1) & mask) {
      if (slots_[slot].hash == hash && same(slots_[slot].position)) return slots_[slot].position;
    }
    return kNone;
  }

  // Adds position, whose key has hash and is not in the table yet.
  void Add(std::uint32_t hash, std::uint32_t position) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow(used_ + 1);
    Place(Slot{hash, position});
    ++used_;
  }

 private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t position;  // kNone: the slot is empty
  };

  static std::size_t SlotsFor(std::size_t count) {
    std::size_t slots = 16;
    while (slots * 3 < count * 4) slots *= 2;
    return slots;
  }

  void Place(Slot entry) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = entry.hash & mask;
    while (slots_[slot].position != kNone) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }

  void Grow(std::size_t count) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max(SlotsFor(count), old.size() * 2), Slot{0, kNone});
    for (const Slot& entry : old) {
      if (entry.position != kNone) Place(entry);
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace fx
