#include "app/1_presentation/core/widgets/guest_gate.h"

#include <QPointer>
#include <QWidget>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/core/supabase_client.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

bool GuestGate::isGuest() {
  if (!hasSupabaseClient()) return false;
  const auto& session = supabase().auth().currentSession();
  return session && !session->user.id.empty() && session->user.isAnonymous;
}

Task<bool> GuestGate::confirmGuestDeletion(QWidget* context) {
  DialogSpec spec;
  spec.id = "guest-delete.dialog";
  spec.title = qtr("tGUEST_DELETE_TITLE");
  spec.text = qtr("tGUEST_DELETE_WARNING");
  spec.icon = QString::fromUtf8("\xE2\x9A\xA0");  // warning sign
  spec.iconColor = QColor(0xD3, 0x2F, 0x2F);
  spec.dismissAnswer = 0;
  spec.actions = {{"guest-delete.later", qtr("tGUEST_LATER"), DialogAction::Style::text, 0},
                  {"guest-delete.confirm", qtr("tGUEST_DELETE_CONFIRM"), DialogAction::Style::danger, 1}};
  const int answer = co_await showChoiceDialog(context, std::move(spec));
  co_return answer == 1;
}

Task<bool> GuestGate::ensureRegistered(QWidget* context, std::string reasonKey, Router* router) {
  if (!isGuest()) co_return true;
  QPointer<QWidget> caller = context;
  DialogSpec spec;
  spec.id = "guest-register.dialog";
  spec.title = qtr("tGUEST_REGISTER_TITLE");
  spec.text = qtr(reasonKey);
  spec.icon = QString::fromUtf8("\xF0\x9F\x8C\xBF");  // a leaf
  spec.dismissAnswer = -1;
  spec.actions = {{"guest-register.later", qtr("tGUEST_LATER"), DialogAction::Style::text, 0},
                  {"guest-register.register", qtr("tGUEST_BANNER_CTA"), DialogAction::Style::filled, 1}};
  const int answer = co_await showChoiceDialog(context, std::move(spec));
  if (answer == 1 && caller) {
    Router& target = router ? *router : static_cast<Router&>(appRouter());
    if (auto pushed = target.push(RegisterRoute()); !pushed)
      logger().error("The sign-up page could not be opened", pushed.error().message);
  }
  co_return false;
}

Task<bool> GuestGate::confirmAndDeleteGuest(QWidget* context) {
  QPointer<QWidget> caller = context;
  const bool confirmed = co_await confirmGuestDeletion(context);
  if (!confirmed || !caller) co_return false;
  std::shared_ptr<AuthBloc> bloc = appAuthBloc();  // the view tree's (its scope makes it the app's)
  if (!bloc) {
    logger().error("The guest account cannot be deleted: no authentication state holder");
    co_return false;
  }
  bloc->add(DeleteAccountRequested());
  co_return true;
}

}  // namespace grv
