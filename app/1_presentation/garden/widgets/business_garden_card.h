#pragma once
// BusinessGardenCard: the cover card of one garden on the gardens overview (simple mode), 260 x
// 180, with a border in the colour of its hardiness zone. Its picture is the cover chosen on this
// device (preference "garden_cover_" + id), else the garden's cover image, else the type's
// thumbnail; over it the flag and postal code, the plant, species and layer counts, the name and
// type, and the awards, views and likes. Pressing it pushes the garden's detail page.
#include <QAbstractButton>
#include <QColor>
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/entities/garden.h"

namespace grv {

// The border colour of a hardiness zone 1 to 13; any other zone: black at 30 % opacity.
QColor hardinessZoneColor(std::optional<std::int64_t> zone);
// The flag of a two-letter country code as regional indicator letters; empty for anything else.
QString countryFlagText(const std::string& countryCode);
// The cover reference of a garden: the preference "garden_cover_" + id, else coverImageUrl.
std::optional<std::string> gardenCoverReference(const Garden& garden);

class BusinessGardenCard : public QAbstractButton {
 public:
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 180;

  explicit BusinessGardenCard(Garden garden, QWidget* parent = nullptr);

  const Garden& garden() const { return garden_; }
  // The cover reference read when the card was made.
  const std::optional<std::string>& coverReference() const { return cover_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Garden garden_;
  std::optional<std::string> cover_;
};

}  // namespace grv
