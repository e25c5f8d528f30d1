#pragma once
// PlantDetailsGvCard: a plant of the catalogue at a glance, as a fixed piece of artwork in which
// every property sits at its own place (an icon, a number or a short text) over a background
// tinted with the plant's climate-zone colours. Every element names its property in a tooltip;
// a tap on most of them reports a field key ("sun", "height", "calendar", ...) to the owner, which
// opens the editor of that field. Positions, widths and font sizes are fractions of the card's
// width w and height h, so the card scales with the space it gets (keeping width / height).
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/plant.h"

namespace grv {

class PlantDetailsGvCard : public QWidget {
 public:
  using OnTap = std::function<void(const std::string& fieldKey)>;

  // One element of the artwork: its semantics id ("card.<name>"), view, tooltip and tap key.
  struct Element {
    std::string name;
    QWidget* view = nullptr;
    QString tooltip;
    std::optional<std::string> tapKey;
  };

  PlantDetailsGvCard(const Plant& plant, double cardHeight, double cardWidth, OnTap onTap, QWidget* parent = nullptr);
  ~PlantDetailsGvCard() override;

  const std::vector<Element>& elements() const { return elements_; }
  const Element* element(const std::string& name) const;
  // The artwork's box inside the card (width / height kept, centred).
  QRect artworkRect() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Placement;
  void add(std::string name, QWidget* view, QString tooltip, std::optional<std::string> tapKey, Placement placement,
           bool wholeArea = true);
  void layoutElements();

  Plant plant_;
  double cardHeight_;
  double cardWidth_;
  OnTap onTap_;
  std::vector<Element> elements_;
  std::vector<Placement> placements_;
  QWidget* space_ = nullptr;
  std::vector<unsigned> gradient_;
};

}  // namespace grv
