#include "app/core/app_secrets.h"

namespace grv {

namespace {
std::shared_ptr<SecretStore>& secretStoreSlot() {
  static std::shared_ptr<SecretStore> store;
  return store;
}
}  // namespace

std::shared_ptr<SecretStore> appSecretStore() {
  auto& store = secretStoreSlot();
  if (!store) store = openSecretStore();
  return store;
}

void setAppSecretStore(std::shared_ptr<SecretStore> store) { secretStoreSlot() = std::move(store); }

}  // namespace grv
