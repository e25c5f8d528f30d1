#pragma once
// The season calendar strip of a catalogue plant: ten season slots (0 winter, 1-3 spring, 4-6
// summer, 7-9 autumn) over the calendar bar, with a blossom icon near the top of every slot the
// blossom span touches and a fruit icon near the bottom of every slot the fruit span touches. A
// slot only partly covered shows the uncovered thirds of its icon at 30 %.
#include <QImage>
#include <QWidget>
#include <array>
#include <vector>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/season_span.h"

namespace grv {

// The span read from the span text, or, when that gives no interval, from the legacy text.
SeasonSpan spanOrLegacy(const std::optional<std::string>& spanText, const std::optional<std::string>& legacyText);
SeasonSpan plantBlossomSpan(const Plant& plant);
SeasonSpan plantFruitSpan(const Plant& plant);
// The opacity of each third of the slot: 1 where the span covers the third's middle, else 0.3.
std::array<double, 3> seasonThirdOpacities(int slot, const SeasonSpan& span);

struct SeasonCalendarIcon {
  enum class Kind { blossom, fruit };
  int slot = 0;
  Kind kind = Kind::blossom;
  std::array<double, 3> opacities{1, 1, 1};
  bool operator==(const SeasonCalendarIcon&) const = default;
};
// The icons of the strip in drawing order: per slot the blossom icon, then the fruit icon.
std::vector<SeasonCalendarIcon> seasonCalendarIcons(const Plant& plant);

class SinglePlantCalendarWidget : public QWidget {
 public:
  explicit SinglePlantCalendarWidget(const Plant& plant, QWidget* parent = nullptr);

  const std::vector<SeasonCalendarIcon>& icons() const { return icons_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<SeasonCalendarIcon> icons_;
  QImage bar_;
  QImage blossom_;
  QImage fruit_;
};

}  // namespace grv
