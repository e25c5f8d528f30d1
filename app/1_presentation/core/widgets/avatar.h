#pragma once
// Stand-in until the avatar control lands: a round avatar of the given size.
#include <QColor>
#include <QString>
#include <optional>

#include "platform/time/date_time.h"

class QWidget;

namespace grv {

struct AvatarOptions {
  std::optional<DateTime> lastSeen;
  std::optional<QColor> levelRingColor;
  bool levelRingGlow = false;
  double levelRingWidth = 2.5;
  bool showOnlineRing = false;
};

QWidget* buildAvatar(const QString& url, double size, const AvatarOptions& options = {}, QWidget* parent = nullptr);

}  // namespace grv
