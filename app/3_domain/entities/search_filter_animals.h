#pragma once
// SearchFilterAnimals: the criteria of the animal search, applied in memory to the loaded animal
// catalogue. An animal passes when every criterion holds; a limit that is absent, or a figure the
// animal lacks, passes. There is no stored or JSON form.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace grv {

struct Animal;
struct SearchFilterAnimalsPatch;

struct SearchFilterAnimals {
  std::string name;                      // free text; trimmed and lower-cased when applied
  std::vector<std::string> animalTypes;  // accepted type codes; empty: all
  std::vector<std::string> productTypes;  // accepted product types; empty: all
  std::optional<double> maxRangeSize;     // outdoor range, square metres
  std::optional<double> maxStableSize;    // stable, square metres
  std::optional<std::int64_t> maxLaborMinutes;  // work per year
  std::optional<double> maxFeedCost;            // feed cost per year
  std::int64_t minOverallRating = 0;            // 0 or less: no limit

  // For `name`, the lists and `minOverallRating` a value that is not given keeps the old one; each
  // limit has three states: not given (kept), given as none (cleared) or a number.
  SearchFilterAnimals copyWith(const SearchFilterAnimalsPatch& patch) const;

  // Whether the animal passes every criterion (the free text prepared on each call; use
  // AnimalMatcher to apply one filter to many animals).
  bool matches(const Animal& animal) const;

  bool operator==(const SearchFilterAnimals&) const = default;
  std::size_t hash() const;
};

struct SearchFilterAnimalsPatch {
  std::optional<std::string> name;
  std::optional<std::vector<std::string>> animalTypes;
  std::optional<std::vector<std::string>> productTypes;
  std::optional<std::int64_t> minOverallRating;
  std::optional<std::optional<double>> maxRangeSize;
  std::optional<std::optional<double>> maxStableSize;
  std::optional<std::optional<std::int64_t>> maxLaborMinutes;
  std::optional<std::optional<double>> maxFeedCost;
};

// One filter prepared for many animals: its free text trimmed and lower-cased once.
class AnimalMatcher {
 public:
  explicit AnimalMatcher(const SearchFilterAnimals& filter);
  bool operator()(const Animal& animal) const;

 private:
  const SearchFilterAnimals& filter_;
  std::string text_;
};

}  // namespace grv

template <>
struct std::hash<grv::SearchFilterAnimals> {
  std::size_t operator()(const grv::SearchFilterAnimals& f) const { return f.hash(); }
};
