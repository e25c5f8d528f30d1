#include "app/1_presentation/core/widgets/sync_status_icon.h"

#include "platform/ui/semantics.h"

namespace grv {

SyncStatusIcon::SyncStatusIcon(QWidget* parent) : QWidget(parent) {
  setFixedSize(40, 40);
  ui::setSemanticsId(this, "sync.status", false);
}

}  // namespace grv
