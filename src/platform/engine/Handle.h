#pragma once
// Generational handles for engine objects (game objects and components).
//
// Every live Object owns one slot in the HandleTable. A handle is
// (generation << 32 | index); when the object dies the slot's generation is
// bumped, so every handle to it reads as null from then on. Slots are reused
// only after their generation moved on, so a stale handle never resolves to a
// newer object. Handle 0 is null. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

class Object;

using HandleId = uint64_t;

class HandleTable {
 public:
  static HandleTable& Get();

  HandleId Register(Object* object);
  void Unregister(HandleId id);
  // The object, or nullptr when the handle is null or stale.
  Object* Resolve(HandleId id) const {
    uint32_t index = static_cast<uint32_t>(id & 0xffffffffu);
    uint32_t generation = static_cast<uint32_t>(id >> 32);
    if (id == 0 || index >= _slots.size()) return nullptr;
    const Slot& s = _slots[index];
    return s.generation == generation ? s.object : nullptr;
  }
  size_t LiveCount() const { return _live; }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> _slots{Slot{}};  // slot 0 is never used: id 0 is null
  std::vector<uint32_t> _free;
  size_t _live = 0;
};

// Base of everything a handle can name.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HandleId Handle() const { return _handle; }

 private:
  HandleId _handle = 0;
};

}  // namespace tv
