#include "app/2_application/plant_variety/variety_availability_service.h"

#include <charconv>

#include "app/3_domain/core/text_util.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// An integer as it is, any other value by its text; none when absent or not a whole number.
std::optional<std::int64_t> varietyIndexId(const Json& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  const auto found = row.find(key);
  if (found == row.end() || found->is_null()) return std::nullopt;
  if (found->is_number_integer()) return found->get<std::int64_t>();
  const std::string text = found->is_string() ? found->get<std::string>() : found->dump();
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

VarietyAvailabilityService::VarietyAvailabilityService(std::shared_ptr<BackendClient> backend)
    : backend_(std::move(backend)) {}

Task<void> VarietyAvailabilityService::ensureLoaded() {
  if (loaded_) co_return;
  if (!running_) {
    running_.emplace();
    spawn(load(shared_from_this(), *running_));
  }
  if (!running_) co_return;  // the load ended at once
  Completer<bool> running = *running_;
  (void)co_await running.future();
}

Task<void> VarietyAvailabilityService::load(std::shared_ptr<VarietyAvailabilityService> self, Completer<bool> done) {
  std::map<std::int64_t, int> counts;
  std::map<std::int64_t, VarietyName> names;
  bool ok = false;
  try {
    const Json rows = co_await self->backend_->from("plantVarieties").select("id, plant_id, name, name_localized").execute();
    if (!rows.is_array()) throw std::runtime_error("plantVarieties: the answer is not a list");
    for (const Json& row : rows) {
      if (const auto plantId = varietyIndexId(row, "plant_id")) ++counts[*plantId];
      const auto id = varietyIndexId(row, "id");
      if (!id) continue;
      VarietyName entry;
      if (const auto name = row.find("name"); name != row.end() && !name->is_null())
        entry.name = name->is_string() ? name->get<std::string>() : name->dump();
      if (const auto localized = row.find("name_localized"); localized != row.end() && localized->is_object()) {
        for (const auto& [language, value] : localized->items()) {
          if (value.is_null()) continue;
          std::string text = value.is_string() ? value.get<std::string>() : value.dump();
          if (text::isBlank(text)) continue;
          entry.byLanguage.emplace_back(language, std::move(text));
        }
      }
      names.insert_or_assign(*id, std::move(entry));
    }
    ok = true;
  } catch (...) {
    logger().error("[Varieties] availability load failed", errorText(std::current_exception()));
  }
  if (ok) {
    self->counts_ = std::move(counts);
    self->names_ = std::move(names);
    self->loaded_ = true;
    logger().debug("[Varieties] availability loaded: " + std::to_string(self->counts_.size()) + " plants, " +
                   std::to_string(self->names_.size()) + " varieties");
  }
  self->running_.reset();
  done.complete(true);
}

int VarietyAvailabilityService::countFor(std::int64_t plantId) const {
  const auto found = counts_.find(plantId);
  return found == counts_.end() ? 0 : found->second;
}

std::optional<std::string> VarietyAvailabilityService::varietyName(std::optional<std::int64_t> varietyId,
                                                                   std::string_view language) const {
  if (!varietyId) return std::nullopt;
  const auto found = names_.find(*varietyId);
  if (found == names_.end()) return std::nullopt;
  for (const auto& [code, text] : found->second.byLanguage)
    if (code == language) return text;
  return found->second.name;
}

void VarietyAvailabilityService::invalidate() {
  loaded_ = false;
  counts_.clear();
  names_.clear();
}

}  // namespace grv
