#include "app/4_infrastructure/datasources/plant_storage_service.h"

#include <algorithm>
#include <utility>

#include "app/4_infrastructure/datasources/sign_url_middleware.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr std::pair<const char*, const char*> kPlantImageFolderLabels[] = {
    {"image_user", "Nutzerbild"},        {"image_card", "Kartenbild"},
    {"image_fruit", "Frucht"},           {"image_fruit_tree", "Obstbaum"},
    {"image_blossom_feminine", "Blüte ♀"}, {"image_blossom_masculine", "Blüte ♂"},
    {"image_leaf", "Blatt"},             {"image_bark", "Rinde"},
    {"image_habitat", "Lebensraum"}};

bool isFolderPlaceholder(const std::string& name) { return name.starts_with(".emptyFolder"); }

}  // namespace

std::string plantImageCategoryLabel(const std::string& folder) {
  for (const auto& [name, label] : kPlantImageFolderLabels)
    if (folder == name) return label;
  return folder;
}

PlantStorageService::PlantStorageService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

std::string PlantStorageService::publicUrl(std::int64_t plantId, const std::string& folder,
                                           const std::string& file) const {
  return client_->storage(kPlantImagesBucket).publicUrl(std::to_string(plantId) + "/" + folder + "/" + file);
}

Task<PlantStorageOverview> PlantStorageService::overviewFor(std::int64_t plantId) {
  auto client = client_;
  const std::string prefix = std::to_string(plantId);
  StorageBucket bucket = client->storage(kPlantImagesBucket);
  // Named: the default options argument is an aggregate with a text, which g++ 12 destroys twice
  // when it is made inside a co_await statement. The default page: at most 100 entries.
  ListOptions firstPage;
  Task<std::vector<StoredFile>> listing = bucket.list(prefix, firstPage);
  const std::vector<StoredFile> entries = co_await std::move(listing);
  std::vector<std::string> names;
  for (const auto& e : entries)
    if (e.metadata.is_null() && !isFolderPlaceholder(e.name)) names.push_back(e.name);
  // Every folder's listing starts before the first is awaited.
  std::vector<Task<std::vector<StoredFile>>> listings;
  for (const auto& name : names) listings.push_back(bucket.list(prefix + "/" + name, firstPage));
  PlantStorageOverview overview;
  for (std::size_t i = 0; i < names.size(); ++i) {
    PlantStorageFolder folder;
    folder.name = names[i];
    try {
      const std::vector<StoredFile> files = co_await std::move(listings[i]);
      for (const auto& f : files)
        if (!isFolderPlaceholder(f.name)) folder.files.push_back(f.name);
      std::sort(folder.files.begin(), folder.files.end());
    } catch (...) {
      logger().debug("Listing " + prefix + "/" + names[i] + " failed: " + errorText(std::current_exception()));
    }
    overview.folders.push_back(std::move(folder));
  }
  std::sort(overview.folders.begin(), overview.folders.end(),
            [](const PlantStorageFolder& a, const PlantStorageFolder& b) { return a.name < b.name; });
  co_return overview;
}

}  // namespace grv
