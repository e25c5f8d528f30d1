#pragma once
// GardenSnapshotStore: the saved map snapshots of a garden as the garden photo manager sees
// them: a list and a deletion. Operations hand their answer to a completion (called once, on
// the loop).
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "platform/time/date_time.h"

namespace grv {

struct GardenSnapshotInfo {
  std::string id;
  std::string filePath;
  std::string name;
  DateTime takenAt;
  bool operator==(const GardenSnapshotInfo&) const = default;
};

class GardenSnapshotStore {
 public:
  virtual ~GardenSnapshotStore() = default;
  // Newest first; empty when the garden has none or its list cannot be read.
  virtual void list(std::int64_t gardenId, Completion<std::vector<GardenSnapshotInfo>> done) = 0;
  // Removes the snapshot's file and entry; the error (null on success) of an unknown id.
  virtual void remove(std::int64_t gardenId, std::string snapshotId, Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv
