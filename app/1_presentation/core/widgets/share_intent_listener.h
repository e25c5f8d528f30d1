#pragma once
// ShareIntentListener: an invisible wrapper around the pages that listens to the content shared
// into the application (ShareIntentService::stream) for as long as it lives. It shows its child
// unchanged. Nothing on this desktop system shares into the application yet, so a payload that
// arrives is only noted at debug level.
#include <QWidget>

#include "platform/async/stream.h"

namespace grv {

class ShareIntentListener : public QWidget {
 public:
  explicit ShareIntentListener(QWidget* child, QWidget* parent = nullptr);
  ~ShareIntentListener() override;

  QWidget* child() const { return child_; }
  bool listening() const { return shared_.isActive(); }

 private:
  QWidget* child_;
  Subscription shared_;
};

}  // namespace grv
