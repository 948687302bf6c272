#pragma once
// Plain singletons: ordinary objects built once on first use through `OrvoInstance`.
//
// A plain singleton type derives from `Singleton<T>`, declares its parameterless constructor
// private and names `SingletonCreator` its friend:
//
//   class EventManager : public Singleton<EventManager> {
//     friend class SingletonCreator;
//     EventManager();
//   };
//
// How the factory finds the non-public parameterless constructor: both tests are made at compile
// time. `std::is_default_constructible_v<T>` is checked from outside the class, so it is true only
// for a *public* parameterless constructor; the requires-expression `new T()` is checked inside
// `SingletonCreator`, where the friendship grants access, so it is true for a private or protected
// one too. A type passes when the second holds and the first does not. A type that fails
// (public constructor, or no parameterless constructor at all) still compiles, and the request
// raises `SingletonCreationError` at run time with the message
// "Non-Public Constructor() not found! in " + the type's namespace-qualified name; the accessor's
// lock is released on the way out and no instance is stored, so the next request tries again.
//
// Runs: the statics of every singleton type (plain and component) exist once per type for the
// process, but their state belongs to one run. A run starts with each new `platform::Engine`:
// its construction calls `SingletonRegistry::ResetAll()`, which disposes every plain singleton
// and marks every component singleton type alive again with no instance. Code that uses plain
// singletons without an engine may call `ResetAll()` itself to start afresh.

#include "framework/core/type_name.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace OrvoFramework {

// Raised by `SingletonCreator::CreateSingleton` for a type it cannot build.
class SingletonCreationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The per-run state of all singleton types.
class SingletonRegistry {
 public:
  using ResetFn = void (*)();
  // Adds the reset of one singleton type; each type adds itself once, on first use.
  static void Add(ResetFn reset);
  // Adds `reset` the first time it is called for `Owner`.
  template <class Owner>
  static void AddOnce(ResetFn reset) {
    static bool added = false;
    if (added) return;
    added = true;
    Add(reset);
  }
  // Starts a fresh run: every added reset runs, in the order the types were first used.
  static void ResetAll();
};

class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void OnSingletonInit() = 0;
};

class SingletonCreator {
 public:
  // Builds T through its non-public parameterless constructor and calls its OnSingletonInit.
  template <class T>
  static std::unique_ptr<T> CreateSingleton() {
    static_assert(std::is_base_of_v<ISingleton, T>, "plain singletons implement ISingleton");
    if constexpr (std::is_default_constructible_v<T> || !requires { new T(); }) {
      throw SingletonCreationError("Non-Public Constructor() not found! in " + QualifiedTypeName<T>());
    } else {
      std::unique_ptr<T> created(new T());
      created->OnSingletonInit();
      return created;
    }
  }
};

template <class T>
class Singleton : public ISingleton {
 public:
  // The run's instance, built on first request. Raises SingletonCreationError when T cannot be
  // built.
  static T* OrvoInstance() {
    std::lock_guard<std::recursive_mutex> lock(OrvoLock);
    if (!instance) {
      TrackRun();
      instance = SingletonCreator::CreateSingleton<T>();
    }
    return instance.get();
  }

  // Drops the instance; the next request builds a new one. The object is freed when this call
  // returns: pointers taken from OrvoInstance before are no longer valid.
  virtual void Dispose() {
    std::unique_ptr<T> disposed;
    {
      std::lock_guard<std::recursive_mutex> lock(OrvoLock);
      disposed = std::move(instance);
    }
  }
  void OnSingletonInit() override {}

 protected:
  Singleton() = default;

  static inline std::unique_ptr<T> instance;
  // Recursive, like the lock of the language the framework was first written in: a type whose
  // OnSingletonInit asks for another singleton does not dead-lock.
  static inline std::recursive_mutex OrvoLock;

 private:
  static void TrackRun() {
    SingletonRegistry::AddOnce<Singleton>([] {
      std::unique_ptr<T> old;  // freed after the lock is released
      std::lock_guard<std::recursive_mutex> lock(OrvoLock);
      old = std::move(instance);
    });
  }
};

}  // namespace OrvoFramework
