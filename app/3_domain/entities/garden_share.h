#pragma once
// GardenShare: what claiming a shared garden delivers: the garden's backend row, its layer
// rows and its garden plant rows.
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace grv {

struct GardenShare {
  std::string id;            // the share id that was claimed
  std::string name;          // the garden's name, trimmed; empty when missing
  Json garden = Json::object();  // the garden row; empty when missing
  std::vector<Json> layers;  // layer rows
  std::vector<Json> plants;  // garden plant rows

  // From the answer of claiming the share (keys "name", "garden", "layers", "plants"); values
  // of another kind count as missing and list entries that are not maps are skipped.
  static GardenShare fromClaim(std::string id, const Json& answer);

  bool operator==(const GardenShare&) const = default;
};

}  // namespace grv
