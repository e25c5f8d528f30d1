#pragma once
// PlantStorageService: the staff overview of the pictures stored for one plant in the bucket
// "plant-images" (its folders, one per image column, and their files), their public addresses,
// and the German labels of the folder names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/task.h"

namespace grv {

class BackendClient;

// "Kartenbild" for "image_card", ...; other names as they are.
std::string plantImageCategoryLabel(const std::string& folder);

struct PlantStorageFolder {
  std::string name;                // "image_leaf"
  std::vector<std::string> files;  // sorted
  std::string label() const { return plantImageCategoryLabel(name); }
  bool operator==(const PlantStorageFolder&) const = default;
};

struct PlantStorageOverview {
  std::vector<PlantStorageFolder> folders;  // sorted by name
  bool operator==(const PlantStorageOverview&) const = default;
};

class PlantStorageService {
 public:
  explicit PlantStorageService(std::shared_ptr<BackendClient> client);
  // The first page of the plant's folder (at most 100 entries) and of each folder in it, listed
  // at the same time; ".emptyFolder" placeholders are left out. A folder whose listing fails is
  // shown without files; a failing listing of the plant's folder fails the call.
  Task<PlantStorageOverview> overviewFor(std::int64_t plantId);
  // The public address of "<plant id>/<folder>/<file>" (made locally, no request).
  std::string publicUrl(std::int64_t plantId, const std::string& folder, const std::string& file) const;

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
