#pragma once
// The plant picture views of every screen.
//
// PersistentPlantImage shows a plant's picture in a box: a thumbnail of 400 or 800 pixels from
// the catalogue's thumbnail store when the box needs no more, else the full picture (with the
// 800-pixel thumbnail shown until it arrives). Pictures come from the disk cache through the
// process table of requests (PlantImageRequests), so one picture is fetched once however many
// views show it. While its request runs the view shows a spinner, when there is no picture the
// plant's placeholder. Pictures are decoded off the loop, at the size they are shown.
//
// PlantImageWidget is the view that screens place: the same, with the picture filling its box
// (fit cover) unless told otherwise, and inside a variety's page (VarietyImageScope) the
// variety's picture for the species' plant when no address of its own is given.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/core/images/box_fit.h"
#include "app/1_presentation/core/images/decode_hints.h"
#include "app/1_presentation/plants/plant_image_requests.h"
#include "app/1_presentation/widgets/plant_placeholder.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"

namespace grv {

class VarietyImageScope;

struct PlantImageOptions {
  std::optional<double> width;      // logical size of the view; either may be absent
  std::optional<double> height;
  std::optional<BoxFit> fit;        // PlantImageWidget: cover when none; PersistentPlantImage: contain
  std::optional<std::string> imageUrl;  // instead of the plant's priority picture
  std::string slot = "priority";    // cache slot: "priority", a picture kind ("fruit", "g_leaf"), "variety_<slug>"
  bool fullSize = false;            // shown large (gallery): decoded at 1024 pixels, the full picture
  std::optional<int> fixedPx;       // a fixed decode size, which also chooses the thumbnail
  bool oval = false;                // drawn inside the inscribed circle (crop avatars)
  std::shared_ptr<PlantImageRequests> requests;  // none: the app's table
};

class PersistentPlantImage : public QWidget {
 public:
  enum class Shown { spinner, picture, placeholder };

  PersistentPlantImage(const Plant& plant, PlantImageOptions options = {}, QWidget* parent = nullptr);
  ~PersistentPlantImage() override;

  // The picture's address: the given one, else the plant's priority picture ("" without one).
  std::string address() const;
  const std::string& slot() const { return options_.slot; }
  std::int64_t plantId() const { return plantId_; }
  // A new address and slot (a variety scope): the view asks again when it is shown.
  void setSource(std::optional<std::string> imageUrl, std::string slot);

  Shown shown() const { return shown_; }
  // The file whose picture is shown (Shown::picture).
  const PlantPictureFile& shownFile() const { return shownFile_; }
  // What the last layout asked for: the decode size and the key of the request it waits for.
  const DecodeHints& decodeHints() const { return hints_; }
  const std::string& requestKey() const { return primary_.key; }

  // Fetches into the disk cache and the request table the picture that a view of `px` pixels
  // would show, without showing it. Failures are logged at debug level.
  static Task<void> prefetch(std::int64_t plantId, std::string address, std::string slot, int px,
                             std::shared_ptr<PlantImageRequests> requests = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Track {
    std::string key;                         // empty: not used
    std::optional<PlantPictureFile> result;  // none while pending
  };
  // Layout passes of one turn of the loop are answered once, after the layout settled.
  void scheduleRefresh();
  void refresh();
  void follow(Track& track, std::function<Task<PlantPictureFile>()> start);
  void settle();
  void decode(std::filesystem::path file);
  void setShown(Shown shown);
  void paintContent(QPainter& painter, const QRectF& box) const;
  PlantImageRequests& requests() const;

  std::int64_t plantId_;
  std::string priorityUrl_;
  PlantPlaceholderLook placeholder_;
  QImage mandala_;
  int mandalaPx_ = -1;  // the decode width the mandala was asked for
  PlantImageOptions options_;

  DecodeHints hints_;
  Track primary_;
  Track fallback_;
  std::uint64_t generation_ = 0;

  Shown shown_ = Shown::spinner;
  PlantPictureFile shownFile_;
  QImage picture_;
  PlantPictureFile decodedFile_;
  DecodeHints decodedHints_;

  TimerHandle refreshTimer_;
  TimerHandle spinnerTimer_;
  int spinnerStep_ = 0;
};

class PlantImageWidget : public QWidget {
 public:
  PlantImageWidget(const Plant& plant, PlantImageOptions options = {}, QWidget* parent = nullptr);

  PersistentPlantImage* image() const { return image_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void resolveScope();
  void applySource();

  std::optional<std::string> ownUrl_;
  std::string ownSlot_;
  QPointer<VarietyImageScope> scope_;
  Subscription scopeChanges_;
  PersistentPlantImage* image_;
};

// The picture of a thumbnail width for a fixed decode size: the first of 400, 800 that is at
// least px; nothing above 800.
std::optional<int> plantThumbSizeForFixed(int px);

}  // namespace grv
