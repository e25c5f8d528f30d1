#include "app/1_presentation/core/widgets/avatar.h"

#include <QLabel>

namespace grv {

QWidget* buildAvatar(const QString& url, double size, const AvatarOptions& options, QWidget* parent) {
  auto* view = new QLabel(parent);
  view->setObjectName("avatar");
  view->setProperty("avatarUrl", url);
  view->setProperty("ringGlow", options.levelRingGlow);
  view->setProperty("ringWidth", options.levelRingWidth);
  if (options.levelRingColor) view->setProperty("ringColor", *options.levelRingColor);
  const int side = static_cast<int>(size);
  view->setFixedSize(side, side);
  return view;
}

}  // namespace grv
