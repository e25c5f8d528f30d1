#pragma once
// The garden's conflicts for the map: pairs crowded now, pairs that start to crowd within the
// horizon, and plants that are weak today (vitality below 0.6).
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "app/3_domain/services/spot_shade.h"

namespace grv {

struct Garden;

enum class GardenConflictKind { crowdedNow, crowdingSoon, weak };
std::string toString(GardenConflictKind kind);  // "GardenConflictKind.weak"

struct GardenConflict {
  GardenConflictKind kind = GardenConflictKind::crowdedNow;
  LatLng position;  // the pair's midpoint, or the weak plant's first point
  GardenPlant plantA;
  std::optional<GardenPlant> plantB;  // none for a weak plant
  int year = 0;                       // the year of a crowdingSoon conflict
  std::optional<double> vitality;     // the vitality of a weak plant
};

struct GardenConflicts {
  std::vector<GardenConflict> conflicts;  // crowded now, then crowding soon, then weak plants
  int horizonYears = 0;

  // The conflicts of the given kinds, in list order, filtered while iterated (the view reads the
  // list as it is at iteration time, so it must not outlive it).
  class KindView {
   public:
    class Iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = GardenConflict;
      using difference_type = std::ptrdiff_t;
      using pointer = const GardenConflict*;
      using reference = const GardenConflict&;
      Iterator() = default;
      Iterator(const std::vector<GardenConflict>* list, std::size_t at, const std::set<GardenConflictKind>* kinds)
          : list_(list), at_(at), kinds_(kinds) {
        skip();
      }
      reference operator*() const { return (*list_)[at_]; }
      pointer operator->() const { return &(*list_)[at_]; }
      Iterator& operator++() {
        ++at_;
        skip();
        return *this;
      }
      Iterator operator++(int) {
        Iterator old = *this;
        ++*this;
        return old;
      }
      bool operator==(const Iterator& o) const { return at_ == o.at_; }

     private:
      void skip() {
        while (at_ < list_->size() && !kinds_->contains((*list_)[at_].kind)) ++at_;
      }
      const std::vector<GardenConflict>* list_ = nullptr;
      std::size_t at_ = 0;
      const std::set<GardenConflictKind>* kinds_ = nullptr;
    };
    KindView(const std::vector<GardenConflict>& list, std::set<GardenConflictKind> kinds)
        : list_(&list), kinds_(std::move(kinds)) {}
    Iterator begin() const { return Iterator(list_, 0, &kinds_); }
    Iterator end() const { return Iterator(list_, list_->size(), &kinds_); }

   private:
    const std::vector<GardenConflict>* list_;
    std::set<GardenConflictKind> kinds_;
  };

  KindView ofKinds(std::set<GardenConflictKind> kinds) const& { return KindView(conflicts, std::move(kinds)); }
  KindView ofKinds(std::set<GardenConflictKind> kinds) const&& = delete;  // the view would outlive the list
  int count(GardenConflictKind kind) const;
};

// The shade at a plant's spot, from the shade analysis; none when it has no assessment.
using PlantShadeLookup = std::function<std::optional<SpotShade>(const GardenPlant& plant)>;

// The conflicts of the garden's plants within the horizon. Weak plants are the living plants
// with a point whose vitality today (with the shade that shadeOf gives, none without it) is
// below 0.6.
GardenConflicts gardenConflicts(const Garden& garden, int horizonYears, const PlantShadeLookup& shadeOf = nullptr);

}  // namespace grv
