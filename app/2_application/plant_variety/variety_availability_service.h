#pragma once
// VarietyAvailabilityService: one for the process. A light index of all varieties, read in one
// query: how many varieties each species has, and each variety's name by language, so that
// plant labels can show a variety's name and screens can tell without a query whether a species
// has varieties. It never fails its callers: until a load succeeds, counts read 0 and names none.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/completer.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

class VarietyAvailabilityService : public std::enable_shared_from_this<VarietyAvailabilityService> {
 public:
  explicit VarietyAvailabilityService(std::shared_ptr<BackendClient> backend);

  // Loads the index unless it is loaded; calls during a load share it. A failed load is logged
  // and leaves the index unloaded, so the next call loads again.
  Task<void> ensureLoaded();
  bool isLoaded() const { return loaded_; }
  // The number of varieties of the species; 0 when it has none or the index is not loaded.
  int countFor(std::int64_t plantId) const;
  // The variety's name in the language when one is stored, else its plain name; none for no id
  // or an unknown one.
  std::optional<std::string> varietyName(std::optional<std::int64_t> varietyId, std::string_view language) const;
  // Forgets the index; the next ensureLoaded() reads it again. A running load is not stopped.
  void invalidate();

 private:
  struct VarietyName {
    std::string name;
    std::vector<std::pair<std::string, std::string>> byLanguage;  // only non-blank texts
  };
  static Task<void> load(std::shared_ptr<VarietyAvailabilityService> self, Completer<bool> done);

  std::shared_ptr<BackendClient> backend_;
  std::map<std::int64_t, int> counts_;
  std::map<std::int64_t, VarietyName> names_;
  bool loaded_ = false;
  std::optional<Completer<bool>> running_;
};

}  // namespace grv
