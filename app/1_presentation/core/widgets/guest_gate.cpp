#include "app/1_presentation/core/widgets/guest_gate.h"

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/core/supabase_client.h"
#include "platform/i18n/translations.h"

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

}  // namespace grv
