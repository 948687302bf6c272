/*
 * Each object takes a slot in one shared table when constructed and gives it back when destroyed;
 * Resolve checks a saved slot and generation against that table.
 */
#include "platform/core/object.h"

#include <vector>

namespace platform {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;  // generation 0 is reserved for the empty handle
};

struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::vector<uint32_t> free;
};

SlotTable& Table() {
  static SlotTable* table = new SlotTable();  // outlives every static destructor
  return *table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  if (!t.free.empty()) {
    _slot = t.free.back();
    t.free.pop_back();
  } else {
    _slot = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  // Taken only after the push_back above, which may move the slots.
  Slot& s = t.slots[_slot];
  s.object = this;
  _generation = s.generation;
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[_slot];
  s.object = nullptr;
  // A handle saved as slot 5, generation 1 stops matching once this makes it 2, even after slot 5
  // is reused. Wrapping skips 0.
  if (++s.generation == 0) s.generation = 1;
  t.free.push_back(_slot);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  const SlotTable& t = Table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace platform
