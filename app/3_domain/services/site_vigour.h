#pragma once
// SiteVigour: how well a species grows at a garden's site, a factor of about 0.7 to 1.25 that
// scales the growth model by nutrients, water and warmth, with the main cause of a deviation.
#include <optional>
#include <string>
#include <string_view>

namespace grv {

struct Garden;
struct Plant;

enum class SiteVigourCause { nutrients, water, warmth, none };

// "SiteVigourCause.water"
std::string toString(SiteVigourCause cause);

struct SiteVigour {
  double factor = 1.0;     // 0.7..1.25, the site factor of the growth model
  double nutrients = 1.0;  // 0.82..1.06
  double water = 1.0;      // 0.85..1
  double warmth = 1.0;     // about 0.72..1.12
  SiteVigourCause dominant = SiteVigourCause::none;

  // The vigour of a species at a garden's site; the neutral vigour without a garden.
  static SiteVigour forPlant(const Garden* garden, const Plant& plant);
  static SiteVigour forPlant(const Garden& garden, const Plant& plant) { return forPlant(&garden, plant); }
  static double factorFor(const Garden* garden, const Plant& plant) { return forPlant(garden, plant).factor; }
  static double factorFor(const Garden& garden, const Plant& plant) { return forPlant(&garden, plant).factor; }

  // (factor − 1) × 100 rounded half away from zero (1.125 gives 13).
  int percent() const;
  // Whether the percentage is worth showing: |percent| > 2.
  bool isNoteworthy() const;

  // A number of the garden's sampled site values (siteData "values"): a finite number, or a text
  // that reads as a decimal number (a decimal comma allowed); none otherwise, and none when the
  // site data holds no map under "values".
  static std::optional<double> siteNumber(const Garden& garden, std::string_view key);

  bool operator==(const SiteVigour&) const = default;
};

}  // namespace grv
