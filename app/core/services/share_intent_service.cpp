#include "app/core/services/share_intent_service.h"

namespace grv {

Stream<SharedIntentPayload> ShareIntentService::stream() {
  static StreamController<SharedIntentPayload> controller(true);
  return controller.stream();
}

}  // namespace grv
