#include "app/1_presentation/core/widgets/avatar.h"

#include <QWidget>

namespace grv {

QWidget* buildAvatar(const QString& url, double size, const AvatarOptions& options, QWidget* parent) {
  (void)url;
  (void)options;
  auto* view = new QWidget(parent);
  view->setFixedSize(static_cast<int>(size), static_cast<int>(size));
  return view;
}

}  // namespace grv
