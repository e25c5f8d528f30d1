#include "app/1_presentation/core/widgets/avatar.h"

#include <QWidget>
#include <cmath>

namespace grv {

QWidget* buildAvatar(const QString& url, double size, const AvatarOptions& options, QWidget* parent) {
  auto* view = new QWidget(parent);
  const int side = static_cast<int>(std::lround(size));
  view->setFixedSize(side, side);
  view->setProperty("avatarUrl", url);
  if (options.levelRingColor) view->setProperty("levelRingColor", *options.levelRingColor);
  return view;
}

}  // namespace grv
