/*
 * Hands out a slot and generation for each object on construction and takes the slot back on
 * destruction, most recently freed slot first.
 */
#include "platform/engine/Handle.h"

namespace tv {

HandleTable& HandleTable::Get() {
  static HandleTable table;
  return table;
}

HandleId HandleTable::Register(Object* object) {
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<uint32_t>(_slots.size());
    _slots.push_back(Slot{});
  }
  _slots[index].object = object;
  ++_live;
  // Slot 3 in generation 1 gives 0x100000003; after one release the same slot gives 0x200000003.
  return (static_cast<uint64_t>(_slots[index].generation) << 32) | index;
}

void HandleTable::Unregister(HandleId id) {
  uint32_t index = static_cast<uint32_t>(id & 0xffffffffu);
  if (id == 0 || index >= _slots.size()) return;
  Slot& s = _slots[index];
  // A handle released earlier no longer matches, so releasing it twice changes nothing.
  if (s.generation != static_cast<uint32_t>(id >> 32)) return;
  s.object = nullptr;
  // A slot whose generation would wrap is retired instead of reused.
  if (++s.generation != 0) _free.push_back(index);
  --_live;
}

Object::Object() : _handle(HandleTable::Get().Register(this)) {}
Object::~Object() { HandleTable::Get().Unregister(_handle); }

}  // namespace tv
