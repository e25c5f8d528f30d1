#pragma once
// The application's secret store (platform/secrets): the key ring, else "secrets.json" (mode
// 0600) in the data folder. It holds the backend session, the browser sign-in's code verifier
// and the guest session snapshot; nothing of these goes into the preferences or a log. Opened on
// first use; tests put their own store in place first. The service locator hands out the same
// store as `SecretStore`.
#include <memory>

#include "platform/secrets/secret_store.h"

namespace grv {

std::shared_ptr<SecretStore> appSecretStore();
// Replaces the store (nullptr: open the default one again on next use).
void setAppSecretStore(std::shared_ptr<SecretStore> store);

}  // namespace grv
