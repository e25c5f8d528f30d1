#include "app/3_domain/entities/map_draft.h"

#include <cmath>

#include "app/3_domain/core/text_util.h"

namespace grv {

double MapDraftFeature::approxAreaM2() const {
  if (type != "Polygon" || points.size() < 3) return 0;
  double latSum = 0;
  for (const auto& p : points) latSum += p.latitude;
  const double c = std::cos(latSum / static_cast<double>(points.size()) * 3.141592653589793 / 180);
  double sum = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const LatLng& pi = points[i];
    const LatLng& pj = points[i == 0 ? points.size() - 1 : i - 1];
    const double xi = pi.longitude * c * 111320, yi = pi.latitude * 111320;
    const double xj = pj.longitude * c * 111320, yj = pj.latitude * 111320;
    sum += xj * yi - xi * yj;
  }
  if (sum == 0) return 0;
  return std::abs(sum) / 2;
}

std::optional<std::size_t> MapDraft::boundaryIndex() const {
  for (size_t i = 0; i < features.size(); ++i)
    if (features[i].kind == "boundary" && features[i].type == "Polygon") return i;
  std::optional<std::size_t> best;
  double bestArea = 0;
  for (size_t i = 0; i < features.size(); ++i) {
    if (features[i].type != "Polygon" || features[i].points.size() < 3) continue;
    const double area = features[i].approxAreaM2();
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  return best;
}

std::optional<MapDraftFeature> MapDraft::boundary() const {
  auto i = boundaryIndex();
  if (!i) return std::nullopt;
  return features[*i];
}

std::vector<MapDraftFeature> MapDraft::layerFeatures() const {
  const auto b = boundaryIndex();
  std::vector<MapDraftFeature> out;
  for (size_t i = 0; i < features.size(); ++i)
    if (i != b && !features[i].isPlant()) out.push_back(features[i]);
  return out;
}

std::vector<MapDraftFeature> MapDraft::plantFeatures() const {
  std::vector<MapDraftFeature> out;
  for (const auto& f : features)
    if (f.isPlant()) out.push_back(f);
  return out;
}

std::optional<std::string> MapDraft::countryCodeFromRegion() const {
  if (!region || region->empty()) return std::nullopt;
  return text::upper(region->substr(0, region->find('-')));
}

}  // namespace grv
