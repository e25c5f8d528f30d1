#include "app/utils/postgres_rule_rejection.h"

#include <array>
#include <cctype>

namespace grv {

bool isPermanentRuleRejection(std::string_view code, std::string_view message) {
  static const std::array<std::string_view, 1> kPermanentMarkers = {"SURVIVAL_GARDEN_FULL"};
  if (code != "P0001") return false;
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.front()))) message.remove_prefix(1);
  for (std::string_view m : kPermanentMarkers)
    if (message.starts_with(m)) return true;
  return false;
}

}  // namespace grv
