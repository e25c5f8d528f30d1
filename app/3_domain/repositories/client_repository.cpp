#include "app/3_domain/repositories/client_repository.h"

#include "platform/json/json.h"

namespace grv {

std::optional<std::string> waitingForServerId(const std::string& entity, const Json& row) {
  if (entity == "garden_log") {
    const std::int64_t garden = readInt(row, "garden_id").value_or(0);
    if (garden < 0) return "garden " + std::to_string(garden);
    return std::nullopt;
  }
  if (entity == "clients") {
    const Json* gardens = field(row, "client_gardens");
    if (!gardens || !gardens->is_array()) return std::nullopt;
    for (const Json& g : *gardens)
      if (auto id = readInt(g); id && *id < 0) return "garden " + std::to_string(*id);
  }
  return std::nullopt;
}

}  // namespace grv
