#pragma once
// The key of a template pool, and the life cycle a pooled object can listen to.

#include <cstdint>
#include <string>

namespace OrvoFramework {

struct ObjectPoolLabel {
  std::string Name;
  std::string Path;
  int32_t Id = 0;

  bool operator==(const ObjectPoolLabel&) const = default;
};

// Implemented by a component on a pooled object's root; the first such component gets the calls.
class IPoolObjectBase {
 public:
  virtual ~IPoolObjectBase() = default;
  // Once, right after the object is built from its template (before it is labelled and parked).
  virtual void OnInstant() = 0;
  // At every spawn, placed but still inactive.
  virtual void OnSpawnBefore() = 0;
  // At every spawn, right after the object became active.
  virtual void OnSpawnEnd() = 0;
  // At every return (still active and in use), and before an object in use is destroyed.
  virtual void OnDeSpawn() = 0;
};

}  // namespace OrvoFramework
