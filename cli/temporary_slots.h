// The names of the temporary files now open, kept where a signal or console handler can read them
// without allocating or locking. A name that finds no free slot (more than 16 at once, or longer
// than 4,095 characters) still works, but a program ended by a signal leaves that file behind.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace host {

template <typename Char>
class TemporarySlots {
 public:
  // The slot holding `name`, or -1 when none is free.
  int Register(const std::basic_string<Char>& name) {
    if (name.size() >= NameLength) return -1;
    for (int i = 0; i < Count; ++i) {
      int expected = Free;
      if (!slots_[i].state.compare_exchange_strong(expected, Filling)) continue;
      name.copy(slots_[i].name, name.size());
      slots_[i].name[name.size()] = Char{};
      slots_[i].state.store(Live);
      return i;
    }
    return -1;
  }

  void Unregister(int slot) {
    if (slot >= 0) slots_[slot].state.store(Free);
  }

  // Calls `remove` with each registered name; safe in a signal handler when `remove` is.
  template <typename Remove>
  void RemoveAll(Remove remove) {
    for (Slot& slot : slots_) {
      if (slot.state.load() == Live) remove(slot.name);
    }
  }

 private:
  static constexpr int Count = 16;
  static constexpr std::size_t NameLength = 4096;
  // Filling keeps a handler from reading a name half copied.
  enum State : int { Free, Filling, Live };
  struct Slot {
    std::atomic<int> state{Free};
    Char name[NameLength];
  };
  static_assert(std::atomic<int>::is_always_lock_free);
  Slot slots_[Count];
};

}  // namespace host
