#pragma once
// NotesFilter: what a notes query asks for. Each id that is set narrows the list to notes linked
// to it (ids as decimal texts); the empty filter narrows nothing. With plantComments, the query
// asks for the comments about a plant: everybody's public notes about plantId and the user's own.
#include <optional>
#include <string>

namespace grv {

struct NotesFilter {
  std::optional<std::string> gardenId;
  std::optional<std::string> plantId;
  std::optional<std::string> gardenPlantId;
  std::optional<std::string> gardenanimalId;
  bool plantComments = false;

  bool operator==(const NotesFilter&) const = default;
};

}  // namespace grv
