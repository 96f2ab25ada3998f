#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The class name of an object's dynamic type without namespaces or template arguments,
// e.g. "GameLayer" for game::GameLayer.
std::string plainClassName(const std::type_info& type);

}  // namespace engine
