#pragma once
// The garden creation wizard: a sheet over the current screen that leads through six steps (name
// and type, location, boundary, site values, landscape, active) and creates the garden from any
// of them; it then shows the garden gate and leads into the new garden.
#include "app/1_presentation/garden/garden_creation_v2/garden_creation_services.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

class GardenCreationV2Page {
 public:
  // Opens the sheet on the overlay host of `context` and completes when it closes (at once when
  // the context has no host). Reads the view tree's state holders.
  static Task<void> open(QWidget* context);
  // The same with the services given (an empty member takes the app's).
  static Task<void> open(QWidget* context, GardenCreationServices services);
};

}  // namespace grv
