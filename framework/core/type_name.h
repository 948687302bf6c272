#pragma once
// Readable names of C++ types, for messages and the event log. Each is worked out once per type
// and kept.

#include <string>
#include <string_view>
#include <typeinfo>

namespace OrvoFramework {

// The demangled form of a `typeid(...).name()` ("OrvoFramework::EventManager").
std::string DemangleTypeName(const char* mangled);
// The last segment of a qualified name, template arguments included ("ReStartEvent").
std::string_view SimpleName(std::string_view qualified);

// Namespace-qualified name of T.
template <class T>
const std::string& QualifiedTypeName() {
  static const std::string name = DemangleTypeName(typeid(T).name());
  return name;
}

// Name of T without its namespaces.
template <class T>
std::string_view SimpleTypeName() {
  return SimpleName(QualifiedTypeName<T>());
}

}  // namespace OrvoFramework
