#include "app/app_initializer.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>
#include <stdexcept>

#include "app/1_presentation/core/widgets/emoji_assets.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/2_application/search/observer_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"
#include "app/2_application/core/app_scope.h"
#include "app/core/diagnostic_asset_bundle.h"
#include "app/core/services/device_info_cache.h"
#include "app/services/loading_watchdog.h"
#include "app/services/notification_service.h"
#include "app/utils/analytics_helper.h"
#include "platform/async/background_executor.h"
#include "platform/async/scheduler.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/asset_root.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::vector<std::string> assetPathsIn(const std::string& folder, const std::vector<std::string>& names,
                                      const std::string& suffix) {
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const auto& name : names) paths.push_back(folder + name + suffix);
  return paths;
}

// Reads and decodes one image; the error text when it cannot.
Task<std::optional<std::string>> decodeIntoPixmapCache(AssetLoader load, std::string path) {
  try {
    QByteArray bytes = co_await load(path);
    auto decode = [bytes = std::move(bytes), path]() {
      QImage image;
      if (!image.loadFromData(bytes)) throw std::runtime_error("the image " + path + " cannot be decoded");
      return image;
    };
    BackgroundExecutor executor;
    QImage image = co_await executor.run(std::move(decode));
    QPixmapCache::insert(QString::fromStdString(path), QPixmap::fromImage(image));
    co_return std::nullopt;
  } catch (const std::exception& error) {
    co_return std::string(error.what());
  } catch (...) {
    co_return std::string("unknown error");
  }
}

// Decodes every image of the list at the same time, waits for all, then logs the outcome.
Task<void> precacheImages(AssetLoader load, std::vector<std::string> paths, std::string doneLine,
                          std::string failedLine) {
  std::vector<Task<std::optional<std::string>>> loads;
  loads.reserve(paths.size());
  for (const auto& path : paths) loads.push_back(decodeIntoPixmapCache(load, path));
  std::optional<std::string> firstError;
  for (auto& pending : loads) {
    std::optional<std::string> error = co_await std::move(pending);
    if (error && !firstError) firstError = std::move(error);
  }
  if (firstError) {
    logger().info(failedLine + *firstError);
  } else {
    logger().info("✅ Precached " + std::to_string(paths.size()) + doneLine);
  }
}

}  // namespace

AssetLoader appAssetLoader() {
  return [](std::string path) -> Task<QByteArray> { return appAssetBundle().loadBuffer(std::move(path)); };
}

const std::vector<std::string>& gardenTypeThumbnailPaths() {
  static const std::vector<std::string> paths = assetPathsIn(
      "assets/photos/thumbs/",
      {"gt_open", "gt_private", "gt_snack", "gt_market", "gt_agroforest", "gt_front", "gt_public", "gt_winter",
       "gt_indoor", "gt_herbal", "gt_woods", "gt_forestgarden", "gt_community", "gt_nursery", "gt_orchard",
       "gt_extensive"},
      ".jpg");
  return paths;
}

const std::vector<std::string>& emojiImagePaths() { return EmojiAssets::allAssetPaths(); }

AppInitializer::AppInitializer(QWidget* child, AppScope& scope, Scheduler& scheduler, Options options,
                               QWidget* parent)
    : QWidget(parent), child_(child), scope_(scope), scheduler_(scheduler), options_(std::move(options)),
      initStart_(scheduler.now()) {
  setObjectName("root.app-initializer");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
  if (!options_.loadAsset) options_.loadAsset = appAssetLoader();
}

AppInitializer::~AppInitializer() { *alive_ = false; }

void AppInitializer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (watching_ || started_) return;
  watching_ = true;
  // The window draws as soon as it is exposed: the work starts on the turn after that frame.
  QWindow* handle = window()->windowHandle();
  if (handle && handle->isExposed()) {
    startAfterFrame();
  } else if (handle) {
    handle->installEventFilter(this);
  } else {
    window()->installEventFilter(this);
  }
}

bool AppInitializer::eventFilter(QObject* watched, QEvent* event) {
  if (!started_ && (event->type() == QEvent::Expose || event->type() == QEvent::Paint)) {
    watched->removeEventFilter(this);
    startAfterFrame();
  }
  return QWidget::eventFilter(watched, event);
}

void AppInitializer::startAfterFrame() {
  if (started_) return;
  started_ = true;
  std::weak_ptr<bool> alive = alive_;
  scheduler_.post([this, alive] {
    if (auto flag = alive.lock(); flag && *flag) start();
  });
}

void AppInitializer::start() {
  spawn(precacheImages(options_.loadAsset, gardenTypeThumbnailPaths(), " garden-type thumbnails",
                       "Garden-thumb precache failed: "));
  spawn(precacheImages(options_.loadAsset, emojiImagePaths(), " emoji PNGs", "Emoji precache failed: "));
  ServiceLocator& locator = scope_.locator();
  if (locator.isRegistered<PersistentPlantImageCache>())
    spawn(locator.get<PersistentPlantImageCache>()->pruneLegacyOriginals(initStart_));
  if (!scope_.isClosed()) {
    if (auto plants = scope_.observerBloc()) plants->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
    if (auto notes = scope_.noteBloc()) notes->add(LoadNotes{NotesFilter{}});
  }
  if (options_.lateSteps) {
    spawn(options_.lateSteps());
  } else {
    spawn(runLateSteps(&locator, scope_.userCubit()));
  }
}

Task<void> AppInitializer::runLateSteps(ServiceLocator* locator, std::shared_ptr<UserCubit> users) {
  if (locator->isRegistered<NotificationService>()) {
    std::shared_ptr<NotificationService> notifications = locator->get<NotificationService>();
    co_await notifications->initialize();
  }
  // The app icon badge refresh joins here once the badges exist; until then it is skipped.
  logger().debug("App init: no badge aggregator registered, badge refresh skipped");
  std::optional<CustomUser> user;
  if (users) user = users->state().user;
  co_await DeviceInfoCache::init(std::move(user));
  if (std::shared_ptr<AnalyticsHelper> analytics = AnalyticsHelper::instance()) co_await analytics->init();
  co_await LoadingWatchdog::reportAbandonedFromLastSession();
}

}  // namespace grv
