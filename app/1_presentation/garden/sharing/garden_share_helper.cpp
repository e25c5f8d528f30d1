#include "app/1_presentation/garden/sharing/garden_share_helper.h"

#include <QDir>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/1_presentation/core/images/network_image.h"
#include "app/1_presentation/garden/sharing/share_dialog.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/3_domain/services/garden_plant_stats_service.h"
#include "app/core/diagnostic_asset_bundle.h"
#include "app/core/services/public_site.h"
#include "app/core/supabase_client.h"
#include "platform/async/background_executor.h"
#include "platform/http/http_client.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"
#include "platform/ui/overlay_host.h"

namespace grv {

namespace {

constexpr double kShareYearlyKcalNeed = 730000;
constexpr const char* kSharedGardenImage = "shared_garden_image.jpg";
constexpr const char* kShareLogoAsset = "assets/logos/Grovanthel_logo-solo2.png";

// The storage path of the first photo of the garden's notes, when the notes are loaded.
std::optional<std::string> firstGardenNotePhoto(const Garden& garden) {
  AppScope* scope = AppScope::current();
  if (!garden.id || !scope || !scope->noteBloc()) return std::nullopt;
  const auto* loaded = std::get_if<NotesLoadSuccess>(&scope->noteBloc()->state());
  if (!loaded) return std::nullopt;
  const std::string id = std::to_string(*garden.id);
  for (const auto& note : loaded->notes) {
    if (note.gardenId != id) continue;
    for (const auto& photo : note.photos)
      if (!photo.photoPath.empty()) return photo.photoPath;
  }
  return std::nullopt;
}

Task<std::optional<QByteArray>> downloadShareImageBytes(std::string address) {
  try {
    HttpRequest request;
    request.url = QUrl(QString::fromStdString(address));
    request.maxBodyBytes = kPictureBodyLimit;
    HttpResponse response = co_await networkImageClient()->send(std::move(request));
    if (response.status == 200) co_return response.body;
    logger().info("Share picture not downloaded: HTTP " + std::to_string(response.status));
  } catch (const std::exception& e) {
    logger().info(std::string("Share picture not downloaded: ") + e.what());
  }
  co_return std::nullopt;
}

}  // namespace

std::string GardenShareHelper::summaryText(const Garden& garden, const std::string& siteAddress) {
  if (!garden.size) throw std::invalid_argument("garden without size");
  const auto counts = GardenPlantStatsService::getCountPerCategory(garden.gardenPlants);
  auto count = [&](const char* key) {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
  };
  const double area = GardenPlantStatsService::getTotalArea(garden.gardenPlants);
  const std::string areaShare =
      *garden.size < 1 ? std::string("0")
                       : QString::number(area / static_cast<double>(*garden.size) * 100, 'f', 1).toStdString();
  double kcal = 0;
  for (const auto& gp : garden.gardenPlants) kcal += gp.totalCalories();
  const double food = std::clamp(kcal / kShareYearlyKcalNeed * 100, 0.0, 100.0);
  std::string text;
  text += tr("tIN_MY_GARDEN") + " " + garden.name + " " + tr("tI_HAVE") + ":\n🌳 ";
  text += std::to_string(count("B")) + " " + tr("tTREES") + ", 🌿 ";
  text += std::to_string(count("S")) + " " + tr("tSHRUBS") + ", 🌱 ";
  text += std::to_string(count("PP") + count("PA")) + " " + tr("tHERBS") + ", 🌾 ";
  text += std::to_string(count("K")) + " " + tr("tCLIMBERS") + "\n\n";
  text += tr("tTHESE_PLANTS_COVER") + " " + QString::number(area, 'f', 0).toStdString() + " m² (" + areaShare + "% " +
          tr("tOF_TOTAL_AREA") + ").\n\n";
  text += tr("tTHEY_PROVIDE") + " " + std::to_string(static_cast<long long>(std::llround(food))) + "% " +
          tr("tOF_YOUR_ANNUAL_KCAL_NEEDS") + ".\n\n";
  text += tr("tWHAT_CAN_YOUR_GARDEN_DO") + "?\n" + tr("tCHECK_OUT_GROVANTHEL") + " 👉 " + siteAddress + "\n";
  return text;
}

Task<void> GardenShareHelper::shareGarden(QWidget* context, Garden garden) {
  QPointer<QWidget> page(context);
  std::optional<QString> failure;
  try {
    const std::string summary = summaryText(garden, PublicSite::address());
    if (!page) co_return;
    std::optional<QByteArray> bytes;
    if (auto photo = firstGardenNotePhoto(garden); photo && hasSupabaseClient()) {
      const std::string address = supabase().storage("note-photo").publicUrl(*photo);
      bytes = co_await downloadShareImageBytes(address);
    }
    if (!bytes) bytes = co_await appAssetBundle().load(kShareLogoAsset);
    const std::filesystem::path file = std::filesystem::path(QDir::tempPath().toStdString()) / kSharedGardenImage;
    const std::string data(bytes->constData(), static_cast<std::size_t>(bytes->size()));
    BackgroundExecutor executor;
    auto write = [file, data] { return writeFileAtomically(file, data); };
    const Result<void, std::string> written = co_await executor.run(std::move(write));
    if (!written) throw std::runtime_error("shared picture not written: " + written.error());
    if (!page) co_return;
    ShareContent content;
    content.text = QString::fromStdString(summary);
    content.subject = qtr("tSHARE_SUBJECT");
    content.filePath = QString::fromStdString(file.string());
    co_await showShareDialog(page, std::move(content));
  } catch (const std::exception& e) {
    logger().error("Sharing the garden failed", std::string(e.what()));
    failure = qtr("tSHARE_FAILED");
  }
  if (failure && page) {
    if (auto* host = ui::OverlayHost::of(page)) host->showSnackbar(*failure);
  }
}

}  // namespace grv
