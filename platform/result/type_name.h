#pragma once
// The readable name of a C++ type, for error messages and diagnostics.
#include <string>
#include <typeinfo>

namespace grv {

std::string demangledTypeName(const std::type_info& type);

}  // namespace grv
