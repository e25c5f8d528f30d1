#pragma once
// The neighbour law on planting distances from the plot boundary: one rule set per region (the
// German states, the Swiss cantons, seven European countries) and a rule of thumb for everywhere
// else, and the matching of one plant against a set. The law table is constant data, built once
// on first use; its order of sets and of rules is part of the law (later rules are fall-backs of
// earlier ones).
//
// Heights are metres. A condition's height bounds read "minHeight < h <= maxHeight".
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/translation_lookup.h"

namespace grv {

struct Plant;

// How the law classes a plant.
enum class BoundaryPlantKind { tree, fruitTree, shrub, berryShrub, vine, herb };

// The legal status of a region's rule set.
enum class BoundaryRuleStatus {
  statute,      // the rules come from the cited statute
  noStatute,    // the region has no statutory planting distance; the set has no rules
  subnational,  // sub-regions (the Swiss cantons) set the distances; the rules are a general default
  fallback,     // the rule of thumb for places without a set of their own
};

// How far a set's source is confirmed.
enum class BoundarySourceConfidence { verified, secondary };

// "BoundaryPlantKind.fruitTree", "BoundaryRuleStatus.statute", "BoundarySourceConfidence.verified"
std::string toString(BoundaryPlantKind kind);
std::string toString(BoundaryRuleStatus status);
std::string toString(BoundarySourceConfidence confidence);

// How the law sees one plant.
struct PlantBoundaryFacts {
  double height = 0.0;  // metres, 0 or more
  BoundaryPlantKind kind = BoundaryPlantKind::herb;
  bool hedge = false;
  std::string genus;  // lower case

  // The genus of a Latin name: trimmed and lower-cased, without leading hybrid signs ("×" or
  // "x "), the text before the first blank (the whole text when there is none).
  static std::string genusOf(std::string_view latinName);
  bool operator==(const PlantBoundaryFacts&) const = default;
};

// The boundary facts of a catalogue plant: its height (0 when not finite or not above 0; at most
// 2 m for a hedge), its kind from the growth type and edibility ("B…" a fruit tree from an
// edibility rating of 3, else a tree; "S…" a berry shrub from 3, else a shrub; "W…" a vine; any
// other a herb; a rating that is absent or not finite counts 0), the hedge flag and the genus of
// its Latin name.
PlantBoundaryFacts plantBoundaryFacts(const Plant& plant, bool hedge);

// A rule's condition: every part that is set must hold; an empty condition matches every plant.
struct BoundaryWhen {
  std::vector<BoundaryPlantKind> kinds;  // empty: any kind
  std::optional<bool> hedge;
  std::optional<double> maxHeight;       // h <= maxHeight
  std::optional<double> minHeight;       // h > minHeight
  std::vector<std::string> genera;       // lower case; empty: any genus

  // Tested in the order kinds, hedge, maxHeight, minHeight, genera. A height that is not finite
  // or below 0 counts as 0.
  bool matches(std::string_view genus, bool hedge, BoundaryPlantKind kind, double height) const;
};

struct BoundaryRule {
  BoundaryWhen when;
  std::optional<double> baseM;         // absent counts as 0
  std::optional<double> heightFactor;  // distance = factor × h, in place of baseM
  std::optional<double> excessAbove;   // distance = baseM + the height above this value
  std::optional<double> maxM;          // cap on the distance
  std::string labelKey;                // translation key of the rule's class of plants

  // The distance this rule requires of a plant of that height: heightFactor × h, else
  // baseM + max(h − excessAbove, 0), else baseM; never below 0; capped at maxM. A height that is
  // not finite or below 0 counts as 0.
  double requiredM(double height) const;
};

struct BoundaryRuleSet {
  std::string id;         // region key ("de-bw")
  std::string name;       // literal name, used when "tBD_REG_" + id has no translation
  std::string statute;    // citation, may be empty
  std::string sourceUrl;  // a public page of the statute, may be empty
  BoundaryRuleStatus status = BoundaryRuleStatus::statute;
  BoundarySourceConfidence confidence = BoundarySourceConfidence::verified;
  std::optional<int> prescriptionYears;  // limitation period of a neighbour's claim
  std::string checkedAt;                 // "2026-09-10"
  std::vector<BoundaryRule> rules;       // in law order
  std::vector<std::string> notes;        // translation keys

  // The translation of "tBD_REG_" + id, or the literal name when there is none.
  std::string displayName(const TranslationLookup& lookup) const;
};

// The first rule of the set whose condition the plant meets, with its index; index −1 and no
// rule when none does.
struct BoundaryRuleMatch {
  int index = -1;
  const BoundaryRule* rule = nullptr;  // points into the set
};
BoundaryRuleMatch matchBoundaryRule(const BoundaryRuleSet& set, const PlantBoundaryFacts& facts);

// The law table: every region's set in law order (German states, Swiss cantons with rules of
// their own, the pending cantons, the countries), built once on first use.
class BoundaryRuleSets {
 public:
  using List = std::vector<std::shared_ptr<const BoundaryRuleSet>>;
  const List& list() const;
  List::const_iterator begin() const { return list().begin(); }
  List::const_iterator end() const { return list().end(); }
  std::size_t size() const { return list().size(); }
  // The set of a region key; null for a key without a set.
  std::shared_ptr<const BoundaryRuleSet> find(std::string_view id) const;
};
inline constexpr BoundaryRuleSets kBoundaryRuleSets{};

// The rule of thumb ("world") for places without a set of their own, built once on first use.
class BoundaryFallbackRules {
 public:
  const std::shared_ptr<const BoundaryRuleSet>& get() const;
  const BoundaryRuleSet* operator->() const { return get().get(); }
  const BoundaryRuleSet& operator*() const { return *get(); }
};
inline constexpr BoundaryFallbackRules kBoundaryFallbackRules{};

}  // namespace grv
