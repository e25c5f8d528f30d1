#pragma once
// PlantPlaceholder: the picture of a plant that has no photo. It fills its box with a vertical
// gradient in the plant's climate-zone colours and draws the mandala of the plant's growth form
// on top, fitted to the width (nothing on top when the mandala asset is missing).
//
// The mandalas ("assets/images/mandala_bg_<B|S|K|W|P>.png") are decoded on the background
// executor at about the width they are shown (their fine lines would break up if a large picture
// were shrunk while painting), once per process and width; a placeholder shows its gradient until
// its mandala is there.
#include <QImage>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/plant.h"
#include "platform/async/task.h"

class QPainter;

namespace grv {

// What a placeholder draws of a plant.
struct PlantPlaceholderLook {
  std::vector<ArgbColor> colors;  // climate-zone colours, from the gradient's start (low) to its end (top)
  std::string mandalaAsset;       // "assets/images/mandala_bg_B.png"
  static PlantPlaceholderLook of(const Plant& plant);
};

// Paints the placeholder into `box`: the gradient from 60 % of the way from the centre to the
// bottom edge up to the top centre, then `mandala` (when not null) fitted to the width, centred.
void paintPlantPlaceholder(QPainter& painter, const QRectF& box, const PlantPlaceholderLook& look,
                           const QImage& mandala);

// The decoded growth-form mandalas, one load per asset and width for the process.
class PlantMandalas {
 public:
  // The width in pixels to decode a mandala at for a box `logicalWidth` wide at the pixel
  // `ratio`: rounded up to a multiple of 32, so that boxes of near sizes share one picture; 0
  // (the picture as stored) for a box without width. Never wider than the stored picture.
  static int decodeWidthFor(double logicalWidth, double ratio);
  // The picture when it has been loaded at `px` (a null image when the asset is missing or
  // unreadable); nothing while it is still loading or was never asked for.
  static std::optional<QImage> loaded(const std::string& assetPath, int px = 0);
  // Loads the asset at the width `px` (0: as stored; a wider stored picture is scaled down
  // smoothly) once (later calls share the first load) and gives the picture, or a null image
  // when it is missing.
  static Task<QImage> load(std::string assetPath, int px = 0);
};

class PlantPlaceholder : public QWidget {
 public:
  explicit PlantPlaceholder(const Plant& plant, QWidget* parent = nullptr);

  const PlantPlaceholderLook& look() const { return look_; }
  // The mandala is loaded and drawn.
  bool showsMandala() const { return !mandala_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Asks for the mandala at the width of the box, unless it is there.
  void requestMandala();

  PlantPlaceholderLook look_;
  std::string growtype_;
  QImage mandala_;
  int mandalaPx_ = -1;  // the width it was asked for
};

}  // namespace grv
