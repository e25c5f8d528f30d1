#pragma once
// The picture tile of the garden forms' pickers (soil types, soil conditions, biomes): a card
// with a picture, its label under it and a mark; a click reports itself. Its accessible name is
// the label, its objectName the semantics id.
#include <QColor>
#include <QPushButton>
#include <QString>
#include <optional>
#include <string>

class QLabel;

namespace grv {

struct PictureTileStyle {
  int width = 100;
  int height = 110;
  int pictureSide = 50;
  int radius = 12;
  bool markBar = false;        // soil tiles: an amber bar at the bottom marks the tile
  std::optional<QColor> fill;  // biome tiles: the fill of a marked tile (a border in it, white label)
};

class PictureTile : public QPushButton {
 public:
  PictureTile(const QString& id, const QString& label, const std::string& picture, PictureTileStyle style,
              QWidget* parent = nullptr);
  void setMarked(bool marked);
  bool isMarked() const { return marked_; }

 private:
  void restyle();
  PictureTileStyle style_;
  QLabel* label_ = nullptr;
  QWidget* bar_ = nullptr;
  bool marked_ = false;
};

}  // namespace grv
