#include "app/1_presentation/core/widgets/confirm_delete_dialog.h"

#include <QLabel>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "platform/i18n/translations.h"
#include "platform/ui/theme.h"

namespace grv {

Task<std::optional<bool>> showConfirmDeleteDialog(QWidget* context, QString title, QString message) {
  constexpr int kDismissed = -1;
  DialogSpec spec;
  spec.id = "dialog.confirmDelete";
  spec.title = title;
  spec.text = message;
  spec.dismissAnswer = kDismissed;
  spec.actions = {
      {"dialog.confirmDelete.cancel", qtr("tCANCEL"), DialogAction::Style::text, 0},
      {"dialog.confirmDelete.delete", qtr("tDELETE"), DialogAction::Style::danger, 1},
  };
  auto open = openDialog(context, std::move(spec));
  if (open.panel) {
    if (auto* label = open.panel->findChild<QLabel*>("dialog.confirmDelete.title")) {
      label->setStyleSheet("color: " + ui::cssColor(ui::currentTheme().colors.error) + ";");
    }
  }
  const int answer = co_await open.answer();
  if (answer == kDismissed) co_return std::nullopt;
  co_return answer == 1;
}

}  // namespace grv
