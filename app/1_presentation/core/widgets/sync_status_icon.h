#pragma once
// SyncStatusIcon: the app bar's sign of the sync and offline state.
#include <QWidget>

namespace grv {

class SyncStatusIcon : public QWidget {
 public:
  explicit SyncStatusIcon(QWidget* parent = nullptr);
};

}  // namespace grv
