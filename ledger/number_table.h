#pragma once
// Values under 32-bit keys (a dotted address as its number) in one flat
// table with open addressing: a million keys fill it without a million
// allocations, and a probe mostly touches one cache line. A slot holding
// Value{} is free, so Value{} is never kept under a key: Erase the key.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rv {

template <typename Value>
class NumberTable {
 public:
  // The key's value, Value{} when the key is new: the caller sets it before
  // the table is used again.
  Value& operator[](uint32_t key) {
    if ((used_ + 1) * 10 > slots_.size() * 7) Resize(slots_.empty() ? 1024 : slots_.size() * 2);  // at most 70 % full
    size_t i = SlotOf(key);
    for (; !Free(slots_[i]); i = Next(i))
      if (slots_[i].key == key) return slots_[i].value;
    ++used_;
    slots_[i].key = key;
    return slots_[i].value;
  }

  const Value* Find(uint32_t key) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = SlotOf(key); !Free(slots_[i]); i = Next(i))
      if (slots_[i].key == key) return &slots_[i].value;
    return nullptr;
  }

  void Erase(uint32_t key) {
    if (slots_.empty()) return;
    size_t hole = SlotOf(key);
    for (; !Free(slots_[hole]) && slots_[hole].key != key; hole = Next(hole)) {
    }
    if (Free(slots_[hole])) return;
    // Pull back each later key of the run that may sit in the hole (its
    // home is not between the hole and it), so every probe still finds it.
    for (size_t i = Next(hole); !Free(slots_[i]); i = Next(i)) {
      const size_t home = SlotOf(slots_[i].key);
      if (((i - home) & (slots_.size() - 1)) >= ((i - hole) & (slots_.size() - 1))) {
        slots_[hole] = slots_[i];
        hole = i;
      }
    }
    slots_[hole] = Slot{};
    --used_;
  }

  // Room for `keys` keys without growing on the way.
  void Reserve(size_t keys) {
    size_t slots = slots_.empty() ? 1024 : slots_.size();
    while (keys * 10 > slots * 7) slots *= 2;
    if (slots != slots_.size()) Resize(slots);
  }

  size_t size() const { return used_; }

 private:
  struct Slot {
    uint32_t key = 0;
    Value value{};
  };
  static bool Free(const Slot& s) { return s.value == Value{}; }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
  size_t SlotOf(uint32_t key) const {
    // Fibonacci hashing: neighbouring addresses land far apart.
    return static_cast<size_t>((uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
  }
  void Resize(size_t slots) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    used_ = 0;
    for (const Slot& s : old)
      if (!Free(s)) (*this)[s.key] = s.value;
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace rv
