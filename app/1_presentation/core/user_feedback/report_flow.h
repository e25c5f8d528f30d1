#pragma once
// Stand-in until the report flow lands.
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

struct ReportTarget {
  std::string viewerId;
  std::string contentType;
  std::string contentId;
  std::string authorId;
};

// Reads the view tree's ReportBloc itself.
Task<void> runReportFlow(QWidget* context, ReportTarget target);

}  // namespace grv
