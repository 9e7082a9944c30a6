#pragma once
// The output names a batch has given out, for telling when a line's name
// came out before: each name as a 64-bit digest with the number of the line
// that has it, in one flat array of 12-byte slots (open addressing, linear
// probing, grown by half when 7/8 full), so a name costs 14 to 21 bytes
// however long it is.

#include <cstdint>
#include <string_view>
#include <vector>

namespace linovarx_cli {

class NameSet {
 public:
  // A name's digest (never 0, which marks a free slot).
  static std::uint64_t digest(std::string_view name) {
    // FNV-1a over the bytes, then the splitmix64 finaliser so that every bit
    // of the digest depends on every byte (the slot is taken from the top
    // bits).
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return h != 0 ? h : 1;
  }

  // The line a name with `digest` was given to, or 0. Lines beyond 2^32 - 1
  // are kept as 2^32 - 1.
  std::uint64_t find(std::uint64_t digest) const {
    if (slots_.empty()) return 0;
    for (std::size_t i = home(digest);; i = next(i)) {
      const Slot& s = slots_[i];
      if (s.empty()) return 0;
      if (s.digest() == digest) return s.line;
    }
  }

  // Gives the name with `digest` to `line` when no line has it; returns the
  // line that has it already, or 0 when it was free.
  std::uint64_t insert(std::uint64_t digest, std::uint64_t line) {
    if ((size_ + 1) * 8 > slots_.size() * 7) grow();
    std::size_t i = home(digest);
    for (; !slots_[i].empty(); i = next(i))
      if (slots_[i].digest() == digest) return slots_[i].line;
    slots_[i].set(digest, line);
    ++size_;
    return 0;
  }

  // Forgets the name with `digest`.
  void erase(std::uint64_t digest) {
    if (slots_.empty()) return;
    std::size_t i = home(digest);
    for (; slots_[i].digest() != digest; i = next(i))
      if (slots_[i].empty()) return;
    // Backward shift: each later slot of the run that may live at i moves
    // there, so no slot is ever marked deleted.
    for (std::size_t j = next(i);; j = next(j)) {
      if (slots_[j].empty()) break;
      const std::size_t h = home(slots_[j].digest());
      if (distance(h, j) >= distance(i, j)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot{};
    --size_;
  }

  std::size_t size() const { return size_; }
  // The memory the set holds.
  std::size_t bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint32_t low = 0, high = 0, line = 0;
    bool empty() const { return (low | high) == 0; }
    std::uint64_t digest() const { return static_cast<std::uint64_t>(high) << 32 | low; }
    void set(std::uint64_t d, std::uint64_t n) {
      low = static_cast<std::uint32_t>(d);
      high = static_cast<std::uint32_t>(d >> 32);
      line = n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
    }
  };
  static_assert(sizeof(Slot) == 12);

  // The first slot to look at: the digest's top bits scaled to the size.
  std::size_t home(std::uint64_t digest) const {
    __extension__ typedef unsigned __int128 Wide;
    return static_cast<std::size_t>((static_cast<Wide>(digest) * slots_.size()) >> 64);
  }
  std::size_t next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
  std::size_t distance(std::size_t from, std::size_t to) const {
    return to >= from ? to - from : to + slots_.size() - from;
  }

  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() + old.size() / 2, Slot{});
    size_ = 0;
    for (const Slot& s : old)
      if (!s.empty()) insert(s.digest(), s.line);
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace linovarx_cli
