#pragma once
// The platform plug-ins whose channels the App reaches, registered in a fixed order. A plug-in
// without a native half yet only takes its registrar (its name is reserved in the registry).
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace grv {

struct PlatformPlugin {
  std::string_view name;
  void (*registerWith)(PluginRegistrar& registrar) = nullptr;  // nullptr: nothing to register yet
};

// Every plug-in in registration order.
const std::vector<PlatformPlugin>& platformPlugins();

void registerPlatformPlugins(PluginRegistry& registry);

}  // namespace grv
