#include "app/1_presentation/core/web/web_update_banner.h"

namespace grv {

WebUpdateBanner::WebUpdateBanner(QWidget* parent) : QWidget(parent) {
  setObjectName("root.web-update-banner");
  setFixedHeight(0);
  hide();
}

}  // namespace grv
