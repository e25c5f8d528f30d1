#pragma once
// Small pieces of the creation wizard shared with other screens:
//   WizardFaqTile          a question that opens its answer below it (closed at first);
//   GardenVisibilityTiles  the grid of the five visibility levels of a garden;
//   GardenOpennessIcon     the picture of one visibility level.
// None keeps a value of its own: the caller keeps it and builds them again.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QGridLayout;

namespace grv {

class WizardFaqTile : public QWidget {
 public:
  // `question` and `help` are translated; `id` is the semantics id of the question button.
  WizardFaqTile(const QString& question, const QString& help, const QString& id = "wizard.faq", QWidget* parent = nullptr);
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);
  QPushButton* toggle() const { return toggle_; }

 private:
  bool expanded_ = false;
  QPushButton* toggle_ = nullptr;
  QLabel* arrow_ = nullptr;
  QLabel* answer_ = nullptr;
};

class GardenOpennessIcon : public QWidget {
 public:
  static constexpr int kLevels = 5;
  // The picture of the level clamped to 0..4 ("assets/images/gardenprivacy/0private.png", ...).
  static std::string assetFor(int level);
  // The decode width of a picture drawn `side` wide at the pixel ratio: side × ratio rounded up
  // to a multiple of 32, at most 640; none for a side that is not a positive finite number.
  static std::optional<int> decodeWidthFor(double side, double pixelRatio);

  explicit GardenOpennessIcon(int level, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int level_;
  QWidget* picture_ = nullptr;
  int pictureSide_ = -1;
};

class GardenVisibilityTiles : public QWidget {
 public:
  // The visibility values in order; the openness level of a value is its position.
  static const std::vector<std::string>& values();
  // The position of a value; 0 (private) for an unknown one.
  static int levelOf(const std::string& value);
  // "tGARDEN_VISIBILITY_BADGE_PUBLIC3_EVENTS" and "..._PUBLIC4_GEODATA"; none for the others.
  static std::optional<std::string> recommendationKeyFor(const std::string& value);
  // "tGARDEN_VISIBILITY_" and the value in upper case.
  static std::string labelKeyFor(const std::string& value);
  // 3 columns from a width of 466, else 2.
  static int columnsFor(double width);
  // The width the grid takes of `width`: at most 240 per column and the gaps of 8.
  static double gridWidthFor(double width);

  GardenVisibilityTiles(std::vector<std::string> options, std::string selected,
                        std::function<void(const std::string&)> onChanged, QWidget* parent = nullptr);
  int columns() const { return columns_; }
  // The height the tiles take at a width, so that layouts and scroll areas give them room.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout(double width);

  std::vector<std::string> options_;
  std::string selected_;
  std::function<void(const std::string&)> onChanged_;
  std::vector<QWidget*> tiles_;
  QWidget* grid_ = nullptr;
  int columns_ = 0;
};

}  // namespace grv
