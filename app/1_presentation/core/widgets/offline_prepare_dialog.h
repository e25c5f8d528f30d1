#pragma once
// OfflinePrepareDialog: makes one garden's note photos available offline. It counts the photos
// of the garden that only the backend holds; on "Start" an OfflinePrepareService (a new one from
// the locator) fetches them one at a time while the dialog shows a bar, the count and the amount
// of data, and at the end whether all or only some arrived. Closing it in any way stops the
// download after the photo under way; photos stored so far stay.
#include <QFrame>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/4_infrastructure/services/offline_prepare_service.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace grv {

class NotePhotoLocalDataSource;
class ServiceLocator;

class OfflinePrepareDialog : public QFrame {
 public:
  struct Sources {
    std::shared_ptr<NotePhotoLocalDataSource> photos;
    std::function<std::shared_ptr<OfflinePrepareService>()> makeService;
    Scheduler* scheduler = nullptr;  // the spinner's; none: the process scheduler
  };
  static Sources fromLocator(ServiceLocator& locator);

  OfflinePrepareDialog(std::string gardenId, Sources sources, QWidget* parent = nullptr);
  ~OfflinePrepareDialog() override;

  bool checking() const { return checking_; }
  int neededCount() const { return needed_; }
  const std::optional<OfflinePrepareProgress>& progress() const { return progress_; }
  bool running() const { return running_; }
  bool finished() const { return finished_; }

 private:
  void checkInitial();
  void start();
  void render();
  void closeSelf();
  QPushButton* addAction(const QString& id, const char* key, bool filled);

  std::string gardenId_;
  Sources sources_;
  Scheduler& scheduler_;
  bool checking_ = true;
  int needed_ = 0;
  std::optional<OfflinePrepareProgress> progress_;
  bool running_ = false;
  bool finished_ = false;
  std::shared_ptr<OfflinePrepareService> service_;
  Subscription subscription_;
  QWidget* content_ = nullptr;
  QVBoxLayout* contentLayout_ = nullptr;
  QHBoxLayout* actions_ = nullptr;
  TimerHandle spinner_;
  int spinnerStep_ = 0;
};

// Opens the dialog on the context's overlay host and waits until it is closed (at once without a
// host).
Task<void> showOfflinePrepareDialog(QWidget* context, std::string gardenId, OfflinePrepareDialog::Sources sources);
Task<void> showOfflinePrepareDialog(QWidget* context, std::string gardenId);

}  // namespace grv
