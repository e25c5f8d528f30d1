#pragma once
// Season spans: catalogue texts that say when a plant blooms, fruits or can be stored, read as
// intervals on the season axis, and the look of a plant on a day of the year.
//
// The season axis runs from 0 to 10 and divides the year into ten phases: phase 0 is winter
// (December, January and February, a third each), phases 1 to 9 are the months March to
// November. Position 4.5 is the middle of phase 4 (June). Everything here is pure and never fails.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grv {

// The interval start <= x < end on the season axis.
struct SeasonInterval {
  double start = 0;
  double end = 0;

  // end − start within 0..10.
  double length() const;
  // "SeasonInterval(2.33–3.00)"
  std::string toString() const;
  bool operator==(const SeasonInterval&) const = default;
};

// The two grammars of season texts: whole phases ("4", "4.6" for phases 4 to 6) and thirds of
// phases ("4.2" for the second third of phase 4, "4.2-5.1" for a range).
enum class SeasonGrammar { legacy, thirds };
std::string toString(SeasonGrammar grammar);  // "SeasonGrammar.thirds"

// How the 2.5D view shows its plants: as they look on the day, in bloom, or with fruit.
enum class PlantShowcase { season, bloom, fruit };
std::string toString(PlantShowcase showcase);  // "PlantShowcase.bloom"

struct SeasonSpan {
  std::vector<SeasonInterval> intervals;  // in the order of the text
  std::optional<std::string> source;      // the text it was read from

  // The shared empty span (no intervals, no text).
  static const SeasonSpan& empty();
  // The empty span for none or a blank text; otherwise the text read with the thirds grammar
  // when it contains "-", else with the legacy grammar.
  static SeasonSpan parseAuto(const std::optional<std::string>& text);
  // The text read with the grammar: split at ",", each trimmed segment read on its own, segments
  // that cannot be read skipped.
  static SeasonSpan parse(std::string_view text, SeasonGrammar grammar);

  bool covers(double position) const;
  // Whether an interval overlaps phase p: start < p + 1 and end > p.
  bool coversSeason(int phase) const;
  double totalLength() const;
  bool isEmpty() const { return intervals.empty(); }
  bool isNotEmpty() const { return !intervals.empty(); }

  bool operator==(const SeasonSpan&) const = default;
};

// How a plant looks on a day: shares 0..1 of leaf, bloom, fruit and autumn colouring.
struct PlantSeasonLook {
  double leaf = 0;
  double bloom = 0;
  double fruit = 0;
  double autumn = 0;

  // The look on a day of the year at a latitude. deciduousLeafCover is the leaf cover of a
  // deciduous crown on that day (the sun model's leaf cover), used unless the plant is evergreen.
  // A missing or blank fruit text counts as "6,7,8" (August to October).
  static PlantSeasonLook forDay(const std::optional<std::string>& blossomText, int dayOfYear, bool evergreen,
                                const std::optional<std::string>& fruitText, double latitude,
                                double deciduousLeafCover);
  // The share of nine days around the day (every second day, −8 to +8) that the span covers.
  static double coverage(const SeasonSpan& span, int dayOfYear, double latitude);
  // The position of a day on the season axis; south of the equator the season is shifted by
  // half a year.
  static double seasonPosition(int dayOfYear, double latitude);

  // "PlantSeasonLook(leaf 1.00, bloom 0.50, fruit 0.00, autumn 0.25)"
  std::string toString() const;
  // Equal when all four shares are equal; a share that is not a number equals nothing.
  bool operator==(const PlantSeasonLook&) const = default;
};

}  // namespace grv
