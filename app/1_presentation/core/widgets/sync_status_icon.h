#pragma once
// SyncStatusIcon: the cloud button of the app bar. Its icon, colour, tooltip and count badge tell
// whether the device is online, whether the outbox's replay runs or failed and how many writes
// wait; it follows the connectivity holder, the outbox's live count and the replayer's status.
// A tap opens the status sheet: what the state means, the queued writes (each removable: also
// one that cannot be read, and one held because no known user queued it; the count is what the
// sheet lists), and
// refresh (probe the backend now), sync now (one replay) and discard the queue (after a yes in
// the deletion confirmation; without it nothing queued is deleted).
#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/async/stream.h"
#include "platform/async/scheduler.h"

class QPainter;
class QRectF;

namespace grv {

class ConnectivityCubit;
class ConnectivityService;
class OutboxRepository;
class OutboxReplayer;
class ServiceLocator;
enum class SyncStatus;

// What the button shows for one state.
struct SyncCloudLook {
  enum class Icon { cloudOff, cloudSync, cloudOutline, cloudDone, cloudUpload };
  Icon icon = Icon::cloudDone;
  QColor color;          // invalid: the scheme's tertiary colour
  bool spinning = false;
  QString tooltipKey;
  QString badge;         // empty: no badge
};
SyncCloudLook syncCloudLook(bool online, SyncStatus status, std::int64_t pending);

// The sheet's texts and buttons for the state of the moment it opened.
struct SyncSheetContent {
  QString titleKey;
  QString descriptionKey;
  bool syncNow = false;
  bool discard = false;
};
SyncSheetContent syncSheetContent(bool online, SyncStatus status, std::int64_t pending);

// The label key and symbol of a queued operation, by its type name.
struct SyncOperationLabel {
  QString labelKey;
  QString symbol;
};
SyncOperationLabel syncOperationLabel(const std::string& typeName);

class SyncStatusIcon : public QWidget {
 public:
  struct Sources {
    std::shared_ptr<ConnectivityCubit> connectivity;
    std::shared_ptr<ConnectivityService> service;
    std::shared_ptr<OutboxRepository> outbox;
    std::shared_ptr<OutboxReplayer> replayer;
    Scheduler* scheduler = nullptr;  // none: the process scheduler
  };
  // The app's holder and services from the service locator.
  explicit SyncStatusIcon(QWidget* parent = nullptr);
  explicit SyncStatusIcon(Sources sources, QWidget* parent = nullptr);
  ~SyncStatusIcon() override;

  const SyncCloudLook& look() const { return look_; }
  bool online() const { return online_; }
  std::int64_t pending() const { return pending_; }
  SyncStatus status() const;
  // The sheet for the values of this moment (what a tap opens).
  void openSheet();

  static Sources fromLocator(ServiceLocator& locator);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refreshLook();

  Sources sources_;
  Scheduler& scheduler_;
  bool online_ = false;
  std::int64_t pending_ = 0;
  int status_ = 0;  // a SyncStatus
  SyncCloudLook look_;
  double angle_ = 0;
  TimerHandle spin_;
  Subscription onlineSub_;
  Subscription countSub_;
  Subscription statusSub_;
};

// Draws one of the cloud icons into `box`.
void paintSyncCloud(QPainter& painter, const QRectF& box, SyncCloudLook::Icon icon, const QColor& color);

}  // namespace grv
