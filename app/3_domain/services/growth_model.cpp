#include "app/3_domain/services/growth_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/round_to.h"
#include "app/3_domain/services/safe_num.h"

namespace grv {

namespace {

constexpr double kCrownToBhdFactor = 2.07;
constexpr double kCrownToBhdExponent = 1.264;
constexpr double kBhdToCrownExponent = 0.7911392405063291;  // 1 / 1.264

std::int64_t clampGrowrate(std::int64_t growrate) { return std::clamp<std::int64_t>(growrate, 1, 5); }

std::string growthFixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

}  // namespace

double veteranTrunkCmPerYear(std::int64_t growrate) { return 0.06 + 0.03 * static_cast<double>(clampGrowrate(growrate)); }

double GrowthModel::juvenileIncrementFromGrowrate(std::int64_t growrate) {
  static constexpr double kIncrement[] = {0.25, 0.45, 0.50, 0.60, 0.70};
  return kIncrement[clampGrowrate(growrate) - 1];
}

bool GrowthModel::isWoodyLayer(std::string_view layerCode) {
  if (layerCode.empty()) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(layerCode.front())));
  return (c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'K');
}

GrowthParams GrowthModel::fromPlant(std::int64_t growrate, std::string_view layerCode, std::int64_t ageMax,
                                    double height, double width, std::optional<double> maturityYears,
                                    std::optional<double> plantHeightExtreme, double siteFactor) {
  GrowthParams p;
  p.heightMaxM = safe_num::clamp(std::isfinite(height) ? height : 10.0, 0.05, 130.0);
  p.widthMaxM = safe_num::clamp(std::isfinite(width) ? width : 0.7 * p.heightMaxM, 0.05, 80.0);
  p.ageMaxYears = std::clamp<std::int64_t>(ageMax, 1, 5000);
  p.growrate = clampGrowrate(growrate);
  const double site = safe_num::clamp(std::isfinite(siteFactor) ? siteFactor : 1.0, 0.7, 1.25);
  const double candidate = maturityYears && *maturityYears >= 1
                               ? *maturityYears / site
                               : 3.0 * p.heightMaxM / (juvenileIncrementFromGrowrate(p.growrate) * site);
  const double cap = std::max((isWoodyLayer(layerCode) ? 0.4 : 0.3) * static_cast<double>(p.ageMaxYears), 1.0);
  p.heightMaturityYears = safe_num::clamp(candidate, 1.0, cap);
  p.widthMaturityYears = 1.35 * p.heightMaturityYears;
  p.heightRateK = 3.0 / p.heightMaturityYears;
  p.widthRateK = 3.0 / p.widthMaturityYears;
  if (plantHeightExtreme && std::isfinite(*plantHeightExtreme) && *plantHeightExtreme > p.heightMaxM) {
    p.heightExtremeM = safe_num::clamp(*plantHeightExtreme, p.heightMaxM, 3.0 * p.heightMaxM);
  } else {
    p.heightExtremeM = p.heightMaxM;
  }
  return p;
}

GrowthParams GrowthModel::forPlant(const Plant& plant, std::optional<double> heightOverride, double siteFactor,
                                   std::optional<double> widthOverride) {
  std::optional<double> maturity;
  if (plant.maturity_years) maturity = static_cast<double>(*plant.maturity_years);
  return fromPlant(plant.growrate, std::string_view(plant.category).substr(0, plant.category.empty() ? 0 : 1),
                   plant.age_max, heightOverride.value_or(plant.height), widthOverride.value_or(plant.width), maturity,
                   plant.height_extreme, siteFactor);
}

double GrowthModel::chapmanRichards(double t, double max, double k, double p) {
  if (!(t > 0) || !(k > 0) || !(max > 0)) return 0;
  const double e = 1.0 - std::exp(-k * t);
  if (!(e > 0)) return 0;
  return safe_num::clamp(max * std::pow(e, p), 0.0, max);
}

double GrowthModel::widthAtAge(double age, const GrowthParams& params) {
  return chapmanRichards(age, params.widthMaxM, params.widthRateK, 1.0);
}

double GrowthModel::heightAtAge(double age, const GrowthParams& params) {
  return chapmanRichards(age, params.heightMaxM, params.heightRateK, 1.15);
}

double GrowthModel::estimatedWidthAtAge(std::int64_t ageYears, const Plant& plant) {
  return estimatedWidthAtAgeOnSite(ageYears, plant, 1.0);
}

double GrowthModel::estimatedWidthAtAgeOnSite(std::int64_t ageYears, const Plant& plant, double siteFactor) {
  const double w = widthAtAge(static_cast<double>(ageYears), forPlant(plant, std::nullopt, siteFactor));
  return std::isfinite(w) ? roundTo2(w) : 0.05;
}

double GrowthModel::estimatedHeightFromGP(std::int64_t ageYears, const Plant& plant, double currentWidth,
                                          double siteFactor) {
  const GrowthParams p = forPlant(plant, std::nullopt, siteFactor);
  const double c = widthAtAge(static_cast<double>(ageYears), p);
  const double d = heightAtAge(static_cast<double>(ageYears), p);
  double ratio = c > 0.01 ? currentWidth / c : 1.0;
  if (!std::isfinite(ratio) || ratio < 0) ratio = 1.0;
  return roundTo2(safe_num::clamp(d * std::sqrt(ratio), 0.05, p.heightExtremeM));
}

double GrowthModel::widthAfterYears(const GrowthParams& params, double years, double startWidth) {
  const double start = safe_num::clamp(std::isfinite(startWidth) ? startWidth : 0.0, 0.0, 1000.0);
  const double y = std::isnan(years) ? 0.0 : years;
  const double upper = std::max(params.widthMaxM, start);
  double w = start;
  if (y != 0 && params.widthRateK > 0 && params.widthMaxM > 0) {
    w = params.widthMaxM + (start - params.widthMaxM) * std::exp(-params.widthRateK * y);
    if (!std::isfinite(w)) w = y > 0 ? upper : 0.0;
  }
  return safe_num::clamp(w, 0.0, upper);
}

std::int64_t GrowthModel::ageForWidth(const GrowthParams& params, double width) {
  if (!std::isfinite(width) || width <= 0 || !(params.widthMaxM > 0)) return 0;
  const double r = safe_num::clamp(width / params.widthMaxM, 0.0, 0.999);
  const double t = -std::log(1.0 - r) / params.widthRateK;
  if (!std::isfinite(t)) return params.ageMaxYears;
  return static_cast<std::int64_t>(
      safe_num::clamp(std::round(t), 0.0, static_cast<double>(params.ageMaxYears)));
}

std::int64_t GrowthModel::estimateAgeFromCrownWidth(const Plant& plant, double crownWidth) {
  if (!(crownWidth > 0)) return 0;
  const std::int64_t age = ageForWidth(forPlant(plant), crownWidth);
  domainDiagnostic(DomainLogLevel::debug, [&] {
    return "Estimated age from width " + growthFixed(crownWidth, 2) + " m → " + std::to_string(age) + " years";
  });
  return age;
}

double GrowthModel::estimateBHDFromCrown(double crownM) {
  if (!std::isfinite(crownM) || crownM <= 0) {
    domainDiagnostic(DomainLogLevel::debug,
                     [&] { return "estimateBHDFromCrown: invalid crown " + growthFixed(crownM, 2); });
    return 0;
  }
  return safe_num::clamp(kCrownToBhdFactor * std::pow(crownM, kCrownToBhdExponent), 0.5, 400.0);
}

double GrowthModel::estimateCrownFromBHD(double bhdCm) {
  if (!(bhdCm > 0)) {
    domainDiagnostic(DomainLogLevel::debug, [&] { return "Invalid BHD provided: " + growthFixed(bhdCm, 2); });
    return 0;
  }
  const double crown = safe_num::clamp(std::pow(bhdCm / kCrownToBhdFactor, kBhdToCrownExponent), 0.05, 80.0);
  domainDiagnostic(DomainLogLevel::debug, [&] {
    return "Crown estimation (solitary average): BHD=" + growthFixed(bhdCm, 2) + "cm → Crown=" +
           growthFixed(crown, 2) + "m";
  });
  return crown;
}

std::int64_t GrowthModel::estimateAgeFromBHD(const Plant& plant, double bhdCm) {
  if (!(bhdCm > 0)) return 0;
  const GrowthParams p = forPlant(plant);
  const double limit = estimateBHDFromCrown(0.95 * p.widthMaxM);
  std::int64_t age = 0;
  if (bhdCm > limit) {
    const double years = p.widthMaturityYears + (bhdCm - limit) / veteranTrunkCmPerYear(p.growrate);
    age = static_cast<std::int64_t>(safe_num::clamp(std::round(years), 0.0, static_cast<double>(p.ageMaxYears)));
  } else {
    age = ageForWidth(p, estimateCrownFromBHD(bhdCm));
  }
  domainDiagnostic(DomainLogLevel::debug, [&] {
    return "Estimated age from BHD " + growthFixed(bhdCm, 1) + " cm → " + std::to_string(age) + " years";
  });
  return age;
}

double GrowthModel::trunkDiameterCmAtAge(std::int64_t ageYears, const GrowthParams& params) {
  const double age = static_cast<double>(ageYears);
  double d = estimateBHDFromCrown(widthAtAge(age, params));
  if (age > params.widthMaturityYears) {
    d += (age - params.widthMaturityYears) * veteranTrunkCmPerYear(params.growrate);
    d = std::min(d, 3.0 * estimateBHDFromCrown(0.95 * params.widthMaxM));
  }
  return safe_num::clamp(d, 0.0, 400.0);
}

std::int64_t GrowthModel::maturityAgeYears(const GrowthParams& params) {
  const double rounded = std::round(params.heightMaturityYears);
  return static_cast<std::int64_t>(safe_num::clamp(rounded, 1.0, static_cast<double>(std::max<std::int64_t>(params.ageMaxYears, 1))));
}

}  // namespace grv
