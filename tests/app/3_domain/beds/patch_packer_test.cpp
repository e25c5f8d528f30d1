// The patch packer: packing order, clustered and mixed placement, the spacing retries, the plant
// budget and the free capacity of a patch bed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/3_domain/beds/crop_profiles.h"
#include "app/3_domain/beds/patch_mix.h"
#include "app/3_domain/beds/patch_packer.h"

namespace grv {
namespace {

std::vector<P2> patchRect(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }

CropProfile patchCrop(const char* key, int rowCm, int inRowCm) {
  CropProfile p;
  p.key = key;
  p.rowCm = rowCm;
  p.inRowCm = inRowCm;
  return p;
}

PatchItem patchItem(std::string id, const CropProfile& profile, std::int64_t quantity) {
  return PatchItem{std::move(id), profile, quantity};
}

PatchItem patchCuratedItem(const char* key, std::int64_t quantity) {
  return patchItem(key, *CropProfiles::curatedByKey(key), quantity);
}

double patchEdgeDistance(const std::vector<P2>& outline, const P2& p) {
  double best = 1e300;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const P2 a = outline[i], b = outline[(i + 1) % outline.size()], ab = b - a;
    const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
    best = std::min(best, (p - (a + ab * t)).length());
  }
  return best;
}

// Every plant inside the outline, at least 0.85 r from its edge; no two plants overlapping by more
// than the packer allows.
void expectSoundPatchPlacements(const PatchResult& result, const std::vector<P2>& outline, double overlap) {
  for (const PatchPlacement& p : result.placements) {
    EXPECT_TRUE(BedLayoutEngine::containsXY(outline, p.pos)) << p.id;
    EXPECT_GE(patchEdgeDistance(outline, p.pos), 0.85 * p.r - 1e-9) << p.id;
  }
  for (std::size_t i = 0; i < result.placements.size(); ++i) {
    for (std::size_t j = i + 1; j < result.placements.size(); ++j) {
      const PatchPlacement &a = result.placements[i], &b = result.placements[j];
      const double d = (a.pos - b.pos).length();
      EXPECT_GE(d, (1 - overlap) * (a.r + b.r) - 1e-9) << a.id << " " << b.id;
    }
  }
}

TEST(PatchPacker, PackingOrderWidestFirst) {
  const std::vector<PatchItem> items{patchItem("a", patchCrop("a", 30, 30), 1), patchItem("b", patchCrop("b", 80, 60), 1),
                                     patchItem("c", patchCrop("c", 40, 20), 1), patchItem("d", patchCrop("d", 0, 0), 1)};
  std::vector<std::string> ids;
  for (const PatchItem& item : PatchPacker::ordered(items)) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "c", "d"}));
  EXPECT_DOUBLE_EQ(PatchPacker::spacingOf(patchCrop("d", 0, 0)), 0.05);
  EXPECT_DOUBLE_EQ(PatchPacker::spacingOf(patchCrop("b", 80, 60)), 0.7);
}

TEST(PatchPacker, EmptyItemsAndZeroQuantities) {
  const PatchResult empty = PatchPacker::pack(patchRect(2, 2), {}, PatchArrangement::mix, 0);
  EXPECT_TRUE(empty.placements.empty());
  EXPECT_TRUE(empty.placed.empty());
  EXPECT_EQ(empty.scale, 1.0);
  for (PatchArrangement arrangement : {PatchArrangement::mix, PatchArrangement::cluster}) {
    const PatchResult r = PatchPacker::pack(
        patchRect(2, 2), {patchCuratedItem("lettuce", 0), patchCuratedItem("carrot", 3)}, arrangement, 0);
    EXPECT_FALSE(r.placed.contains("lettuce"));
    EXPECT_EQ(r.placedOf("lettuce"), 0);
    EXPECT_EQ(r.placedOf("carrot"), 3);
    EXPECT_EQ(r.scale, 1.0);
  }
}

TEST(PatchPacker, ClusteredPlantsStartInTheNorthWestAndTouch) {
  // North-west corner at (0, 0), so the first candidate lies exactly 0.85 r from both edges.
  const std::vector<P2> bed{{0, -2}, {4, -2}, {4, 0}, {0, 0}};
  const CropProfile crop = patchCrop("crop", 30, 30);  // spacing 0.3 m, r 0.15 m
  const PatchResult r = PatchPacker::pack(bed, {patchItem("x", crop, 2)}, PatchArrangement::cluster, 0);
  ASSERT_EQ(r.placements.size(), 2u);
  const double margin = 0.85 * 0.15;
  EXPECT_NEAR(r.placements[0].pos.x, margin, 1e-9);
  EXPECT_NEAR(r.placements[0].pos.y, -margin, 1e-9);
  EXPECT_NEAR(r.placements[1].pos.x, margin + 0.3, 1e-9);
  EXPECT_NEAR(r.placements[1].pos.y, -margin, 1e-9);
  for (const PatchPlacement& p : r.placements) EXPECT_DOUBLE_EQ(p.r, 0.15);
}

TEST(PatchPacker, ClusteredCropsKeepTheirDistance) {
  const std::vector<P2> bed{{0, 0}, {3, 0}, {3, 1}, {1.5, 1}, {1.5, 2.5}, {0, 2.5}};  // an L
  const PatchResult r = PatchPacker::pack(
      bed, {patchCuratedItem("tomato", 2), patchCuratedItem("lettuce", 6), patchCuratedItem("carrot", 25), patchCuratedItem("basil", 4)},
      PatchArrangement::cluster, 0);
  EXPECT_EQ(r.scale, 1.0);
  EXPECT_EQ(r.placedOf("carrot"), 25);
  expectSoundPatchPlacements(r, bed, 0.02);
}

TEST(PatchPacker, SpacingIsTightenedUntilEverythingFits) {
  const std::vector<P2> bed = patchRect(2, 1.2);
  const CropProfile crop = patchCrop("crop", 40, 40);  // spacing 0.4 m
  const PatchResult one = PatchPacker::pack(bed, {patchItem("x", crop, 1)}, PatchArrangement::cluster, 0);
  EXPECT_EQ(one.scale, 1.0);
  EXPECT_DOUBLE_EQ(one.placements.at(0).r, 0.2);
  // The smallest quantity that fits only at 0.7 of the spacing: all plants get radius 0.35 × spacing.
  bool found = false;
  for (std::int64_t q = 2; q <= 60 && !found; ++q) {
    const PatchResult r = PatchPacker::pack(bed, {patchItem("x", crop, q)}, PatchArrangement::cluster, 0);
    if (r.scale != 0.7) continue;
    found = true;
    EXPECT_EQ(r.placedOf("x"), q);
    for (const PatchPlacement& p : r.placements) EXPECT_DOUBLE_EQ(p.r, 0.35 * 0.4);
    // One plant fewer fitted at an earlier scale.
    EXPECT_GT(PatchPacker::pack(bed, {patchItem("x", crop, q - 1)}, PatchArrangement::cluster, 0).scale, 0.7);
  }
  EXPECT_TRUE(found);
}

TEST(PatchPacker, ThePlantBudgetIsShared) {
  const std::vector<P2> bed = patchRect(3, 3);
  const CropProfile tiny = patchCrop("tiny", 5, 5);  // 0.05 m
  const PatchResult r = PatchPacker::pack(
      bed, {patchItem("a", tiny, 1000), patchItem("b", tiny, 600), patchItem("c", tiny, 5)}, PatchArrangement::cluster, 0);
  EXPECT_EQ(r.placedOf("a"), 1000);
  EXPECT_EQ(r.placedOf("b"), 500);
  EXPECT_FALSE(r.placed.contains("c"));
  EXPECT_EQ(r.placements.size(), 1500u);
  EXPECT_EQ(r.scale, 0.55);  // never complete
}

TEST(PatchPacker, MixedPlacementIsDeterministicPerSeed) {
  const std::vector<P2> bed = patchRect(3, 2);
  const std::vector<PatchItem> items{patchCuratedItem("lettuce", 8), patchCuratedItem("radish", 30), patchCuratedItem("kohlrabi", 5)};
  const PatchResult a = PatchPacker::pack(bed, items, PatchArrangement::mix, 7);
  EXPECT_EQ(a, PatchPacker::pack(bed, items, PatchArrangement::mix, 7));
  const PatchResult b = PatchPacker::pack(bed, items, PatchArrangement::mix, 8);
  EXPECT_EQ(a.placed, b.placed);
  EXPECT_EQ(a.scale, 1.0);
  EXPECT_NE(a.placements, b.placements);
  for (const auto& item : items) EXPECT_EQ(a.placedOf(item.id), item.quantity);
  expectSoundPatchPlacements(a, bed, 0.02);
}

TEST(PatchPacker, MixedPlantsKeepTheirRoom) {
  // Twelve crops in a 20 m² bed: every plant inside, clear of the edge, and no plant overlapping
  // another by more than 2 % of the later one's radius.
  const std::vector<P2> bed = patchRect(5, 4);
  const std::vector<PatchItem> items{
      patchCuratedItem("tomato", 4),   patchCuratedItem("pepper", 3),  patchCuratedItem("zucchini", 1), patchCuratedItem("lettuce", 12),
      patchCuratedItem("carrot", 40),  patchCuratedItem("onion", 30),  patchCuratedItem("basil", 6),    patchCuratedItem("kohlrabi", 8),
      patchCuratedItem("bush_bean", 20), patchCuratedItem("radish", 40), patchCuratedItem("chard", 4),  patchCuratedItem("calendula", 5)};
  const PatchResult r = PatchPacker::pack(bed, items, PatchArrangement::mix, 3);
  EXPECT_EQ(r.scale, 1.0);
  for (const auto& item : items) EXPECT_EQ(r.placedOf(item.id), item.quantity) << item.id;
  for (const PatchPlacement& p : r.placements) {
    EXPECT_TRUE(BedLayoutEngine::containsXY(bed, p.pos));
    EXPECT_GE(patchEdgeDistance(bed, p.pos), 0.85 * p.r - 1e-9);
  }
  for (std::size_t i = 0; i < r.placements.size(); ++i) {
    for (std::size_t j = i + 1; j < r.placements.size(); ++j) {
      const PatchPlacement &a = r.placements[i], &b = r.placements[j];
      const double d = (a.pos - b.pos).length();
      if (a.id == b.id)
        EXPECT_GE(d, 1.98 * a.r - 1e-9) << a.id;
      else
        EXPECT_GE(d - a.r - b.r, -0.02 * b.r - 1e-9) << a.id << " " << b.id;
    }
  }
}

TEST(PatchPacker, MixedPlantsAvoidBadNeighbours) {
  const std::vector<P2> bed = patchRect(6, 6);
  const PatchResult r =
      PatchPacker::pack(bed, {patchCuratedItem("tomato", 4), patchCuratedItem("potato", 4)}, PatchArrangement::mix, 0);
  ASSERT_EQ(r.placedOf("potato"), 4);
  for (const PatchPlacement& t : r.placements) {
    if (t.id != "tomato") continue;
    for (const PatchPlacement& p : r.placements) {
      if (p.id != "potato") continue;
      EXPECT_GT((t.pos - p.pos).length() - t.r - p.r, 0.5 * (t.r + p.r));
    }
  }
}

TEST(PatchPacker, OneMixedPlantStandsInTheMiddle) {
  const PatchResult r = PatchPacker::pack(patchRect(4, 4), {patchCuratedItem("lettuce", 1)}, PatchArrangement::mix, 0);
  ASSERT_EQ(r.placements.size(), 1u);
  EXPECT_NEAR(r.placements[0].pos.x, 2.0, 0.1);
  EXPECT_NEAR(r.placements[0].pos.y, 2.0, 0.1);
}

TEST(PatchPacker, MixedPlacementRetriesWithoutRoomForTheNextCrop) {
  // Keeping 3 m free around each plant leaves room for one lettuce in a 2 m bed; without that
  // room four fit, and the longer choice is kept.
  const std::vector<P2> bed = patchRect(2, 2);
  const CropProfile& lettuce = *CropProfiles::curatedByKey("lettuce");
  const double r = PatchPacker::spacingOf(lettuce) / 2;
  std::vector<PatchPlacement> placements;
  patch_detail::PlacementGrid grid(bed);
  grid.placements = &placements;
  const std::int64_t placed = patch_detail::placeMix(bed, "lettuce", lettuce, r, 4, grid, placements, {}, 0, true, 3.0);
  EXPECT_EQ(placed, 4);
  ASSERT_EQ(placements.size(), 4u);
  for (std::size_t i = 0; i < placements.size(); ++i)
    for (std::size_t j = i + 1; j < placements.size(); ++j)
      EXPECT_GE((placements[i].pos - placements[j].pos).length(), 1.98 * r - 1e-9);
  // Without local moves the result is the plain greedy choice, and the same for the same seed.
  std::vector<PatchPlacement> again;
  patch_detail::PlacementGrid grid2(bed);
  grid2.placements = &again;
  EXPECT_EQ(patch_detail::placeMix(bed, "lettuce", lettuce, r, 4, grid2, again, {}, 0, false, 0.0), 4);
  std::vector<PatchPlacement> third;
  patch_detail::PlacementGrid grid3(bed);
  grid3.placements = &third;
  patch_detail::placeMix(bed, "lettuce", lettuce, r, 4, grid3, third, {}, 0, false, 0.0);
  EXPECT_EQ(again, third);
}

TEST(PatchPacker, NothingFitsATinyBed) {
  for (PatchArrangement arrangement : {PatchArrangement::mix, PatchArrangement::cluster}) {
    const PatchResult r = PatchPacker::pack(patchRect(0.2, 0.2), {patchCuratedItem("pumpkin", 1)}, arrangement, 0);
    EXPECT_TRUE(r.placements.empty());
    EXPECT_EQ(r.placedOf("pumpkin"), 0);
    EXPECT_EQ(r.scale, 0.55);
  }
}

TEST(PatchPacker, AnOutlineThatIsNotANumberHoldsNothing) {
  std::vector<P2> bed = patchRect(2, 2);
  bed[2].x = std::numeric_limits<double>::infinity();
  const PatchResult r = PatchPacker::pack(bed, {patchCuratedItem("lettuce", 2)}, PatchArrangement::mix, 0);
  EXPECT_TRUE(r.placements.empty());
  bed[2].x = std::nan("");
  EXPECT_EQ(PatchPacker::capacity(bed, r, *CropProfiles::curatedByKey("lettuce"), PatchArrangement::mix, {}, 0), 0);
}

TEST(PatchPacker, CapacityBesideThePlantsOfABed) {
  const std::vector<P2> bed = patchRect(2, 2);
  const CropProfile& lettuce = *CropProfiles::curatedByKey("lettuce");
  const std::map<std::string, CropProfile> profiles{{"lettuce", lettuce}};
  const PatchResult none;
  const std::int64_t clustered = PatchPacker::capacity(bed, none, lettuce, PatchArrangement::cluster, {}, 0);
  const std::int64_t mixed = PatchPacker::capacity(bed, none, lettuce, PatchArrangement::mix, {}, 0);
  EXPECT_GT(clustered, 30);
  EXPECT_GE(mixed, clustered);

  const PatchResult some = PatchPacker::pack(bed, {patchCuratedItem("lettuce", 10)}, PatchArrangement::mix, 0);
  const std::int64_t left = PatchPacker::capacity(bed, some, lettuce, PatchArrangement::mix, profiles, 0);
  EXPECT_LT(left, mixed);
  EXPECT_GT(left, 0);
  EXPECT_EQ(some.placedOf("lettuce"), 10);  // the result is not changed

  const PatchResult full = PatchPacker::pack(bed, {patchCuratedItem("lettuce", 500)}, PatchArrangement::cluster, 0);
  EXPECT_EQ(PatchPacker::capacity(bed, full, lettuce, PatchArrangement::cluster, profiles, 0), 0);
  EXPECT_EQ(PatchPacker::capacity(bed, full, lettuce, PatchArrangement::mix, profiles, 0), 0);

  PatchResult budgetSpent;
  budgetSpent.placements.assign(1500, PatchPlacement{"x", {100, 100}, 0.01});
  EXPECT_EQ(PatchPacker::capacity(bed, budgetSpent, lettuce, PatchArrangement::mix, {}, 0), 0);
}

}  // namespace
}  // namespace grv
