#pragma once
// Plant propagation: how a species is propagated, read from the catalogue's code column, its free
// text (German or English) and its three season fields (sowing, cuttings, hardwood cuttings).
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/services/season_span.h"

namespace grv {

struct Plant;

// In display order.
enum class PropagationMethod { seed, cutting, layering, division, airLayering };
// Where the methods came from: nothing known, the code column (or only the season fields), or
// the free text.
enum class PropagationSource { none, column, text };

std::string toString(PropagationMethod method);  // "PropagationMethod.seed"
std::string toString(PropagationSource source);  // "PropagationSource.text"

struct PlantPropagation {
  std::vector<PropagationMethod> methods;  // each once, in the order found (see orderedMethods)
  PropagationSource source = PropagationSource::none;
  SeasonSpan seedSeasons;
  SeasonSpan cuttingSeasons;
  SeasonSpan hardwoodSeasons;

  // Whether one of the three season spans is not empty.
  bool hasCalendar() const;
  bool operator==(const PlantPropagation&) const = default;
};

// The whole reading of one species: the season fields (only texts of digits, blanks, commas,
// points and hyphens count); the code column; the free text only when the column yields nothing;
// seed for sowing seasons and cutting for cutting or hardwood seasons.
PlantPropagation propagationOf(const Plant& plant);
// The methods of the code column: lower-cased, split at , ; / + & and white space, each token
// read by its code ("s", "sa", "sam…", "seed…", "aussaat…", "st", "steck…", "ab", "abs", "absenk…",
// "air…", "abm…", "tei", "teil…", "aus", "ausl…", "rh", "rhiz…", "runner…" and so on).
std::vector<PropagationMethod> parsePropagationCodes(const std::optional<std::string>& text);
// The methods named in the free text: split into sentences after . ! ? ; or : and white space;
// a sentence holding a negation word (nicht, kein, keine, keinen, ungeeignet, not, no, never)
// names nothing; the keywords of each method are matched on whole-word edges of ASCII letters
// and digits.
std::vector<PropagationMethod> propagationFromText(const std::optional<std::string>& text);
// The methods in display order.
std::vector<PropagationMethod> orderedMethods(const std::vector<PropagationMethod>& methods);

}  // namespace grv
