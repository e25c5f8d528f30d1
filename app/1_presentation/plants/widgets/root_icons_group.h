#pragma once
// RootIconsGroup: the root-type symbols and the soil-fertility symbol laid over a plant card at
// fixed places, measured from the card's top and right edges in fractions of its width W and
// height H. Root symbols without a picture show nothing; each symbol names itself in a tooltip.
#include <QString>
#include <QWidget>
#include <vector>

#include "app/3_domain/entities/plant.h"

namespace grv {

class RootIconsGroup : public QWidget {
 public:
  // One symbol: its picture, where it goes (fractions of W and H) and its tooltip.
  struct Symbol {
    std::string path;
    double top = 0;    // x H
    double right = 0;  // x W
    double width = 0;  // x W
    QString tooltip;
    bool operator==(const Symbol&) const = default;
  };
  // The symbols the plant shows, in drawing order (later over earlier).
  static std::vector<Symbol> symbolsOf(const Plant& plant);

  // The group fills the space it is given (the card's W x H).
  explicit RootIconsGroup(const Plant& plant, QWidget* parent = nullptr);

  const std::vector<Symbol>& symbols() const { return symbols_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<Symbol> symbols_;
  std::vector<QWidget*> views_;
};

}  // namespace grv
