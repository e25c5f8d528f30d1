#pragma once
// AppInitializer: the global work that waits for the first frame of the view tree. It shows its
// child unchanged and starts the work once per instance (a restart of the tree makes a new one,
// so the work runs again).
//
// The time it is made is the init start. Once the window has drawn a frame with it, in order:
//  1. the 16 garden-type thumbnails and 2. the 42 emoji images are decoded into the pixmap cache
//     (key: the asset path), each list all at once through the asset loader, not awaited: success
//     logs "✅ Precached <n> garden-type thumbnails" / "... emoji PNGs", a failure logs
//     "Garden-thumb precache failed: <error>" / "Emoji precache failed: <error>" and nothing else;
//  3. the removal of legacy plant pictures older than the init start (not awaited);
//  4. while it is still shown: the plant list filter (GetFilteredPlantsEvent) to the scope's
//     ObserverBloc, LoadNotes with the empty filter to its NoteBloc;
//  5.-9. one after another (spawned: a failure reaches the error handler): notifications
//     initialised, the app icon badge refreshed (skipped while there are no badges), the device
//     information completed with the current user, the analytics queue restored, the loads that
//     the last session left unfinished reported.
#include <QByteArray>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/time/date_time.h"

namespace grv {

class AppScope;
class Scheduler;
class ServiceLocator;
class UserCubit;

// Reads an asset ("assets/emoji/bee.png") as bytes, off the UI loop; fails when it cannot.
using AssetLoader = std::function<Task<QByteArray>(std::string path)>;
// Reads through the app's asset bundle (appAssetBundle(): an empty path fails and is reported).
AssetLoader appAssetLoader();

// The images preloaded after the first frame, in order.
const std::vector<std::string>& gardenTypeThumbnailPaths();
const std::vector<std::string>& emojiImagePaths();

class AppInitializer : public QWidget {
 public:
  struct Options {
    AssetLoader loadAsset;  // none: appAssetLoader()
    // Steps 5 to 9 (none: the app's own, runLateSteps); tests give their own.
    std::function<Task<void>()> lateSteps;
  };

  AppInitializer(QWidget* child, AppScope& scope, Scheduler& scheduler, Options options, QWidget* parent = nullptr);
  ~AppInitializer() override;

  QWidget* child() const { return child_; }
  const DateTime& initStart() const { return initStart_; }
  bool started() const { return started_; }

  // The app's own steps 5 to 9 over `locator`'s services; `users` gives the current user.
  static Task<void> runLateSteps(ServiceLocator* locator, std::shared_ptr<UserCubit> users);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startAfterFrame();
  void start();

  QWidget* child_;
  AppScope& scope_;
  Scheduler& scheduler_;
  Options options_;
  DateTime initStart_;
  bool watching_ = false;
  bool started_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace grv
