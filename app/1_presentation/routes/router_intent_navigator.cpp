#include "app/1_presentation/routes/router_intent_navigator.h"

#include "app/1_presentation/routes/router_gr.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"

namespace grv {

void RouterIntentNavigator::push(IntentPage page, std::function<void()> onClosed) {
  PageRouteInfo route = page == IntentPage::profile ? PageRouteInfo(ProfileRoute()) : PageRouteInfo(AchievementsRoute());
  const std::string name = route.name;
  auto shown = router_().push(std::move(route), [onClosed](const std::optional<Json>&) {
    if (onClosed) onClosed();
  });
  if (shown && *shown) return;
  logger().warning("An app intent could not open " + name,
                   shown ? std::optional<std::string>("a guard stopped it") : std::optional<std::string>(shown.error().message));
  if (onClosed) onClosed();
}

}  // namespace grv
