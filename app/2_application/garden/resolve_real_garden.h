#pragma once
// For the views that edit a garden's map or plan: they must work on the stored garden, never on
// its projected future.
#include <optional>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

namespace grv {

class ServiceLocator;

// The garden itself unless it is a simulated future; for a simulated one, the stored garden of
// the same id (read through the GardenRepository in the locator), or none when it has no id or
// is not stored on the device.
Task<std::optional<Garden>> resolveRealGarden(Garden garden, ServiceLocator* locator = nullptr);

}  // namespace grv
