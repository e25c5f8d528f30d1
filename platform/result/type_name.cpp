#include "platform/result/type_name.h"

#include <cxxabi.h>

#include <cstdlib>

namespace grv {

std::string demangledTypeName(const std::type_info& type) {
  int status = 0;
  char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && text) ? text : type.name();
  std::free(text);
  return name;
}

}  // namespace grv
