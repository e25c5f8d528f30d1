#pragma once
// Stand-in until the blocking flow lands.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class ReportBloc;

struct BlockUserRequest {
  std::optional<std::string> contentId;
  std::string contentType;
  QWidget* context = nullptr;
  std::string currentUserId;
  std::shared_ptr<ReportBloc> reportBloc;  // empty: the view tree's
  std::function<void(const QString&)> showMessage;
  QString targetNickname;
  std::string targetUserId;
};

Task<void> blockUser(BlockUserRequest request);

}  // namespace grv
