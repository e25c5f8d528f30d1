#include "app/3_domain/services/year_span.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "app/3_domain/services/round_to.h"

namespace grv {

std::optional<YearSpan> parseYearSpan(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string rest = *text;
  bool openEnded = false;
  for (std::string_view marker : {"+", ">", "≥"}) {
    for (auto pos = rest.find(marker); pos != std::string::npos; pos = rest.find(marker)) {
      rest.erase(pos, marker.size());
      openEnded = true;
    }
  }
  static const std::regex blank(R"(^\s*$)");
  if (std::regex_match(rest, blank)) return std::nullopt;
  // Hyphen, en dash or em dash (the dashes are UTF-8 sequences).
  static const std::regex range(R"(^\s*(\d+)\s*(?:-|\xE2\x80\x93|\xE2\x80\x94)+\s*(\d+)\s*$)");
  static const std::regex single(R"(^\s*(\d+(?:[.,]\d+)?)\s*$)");
  std::smatch m;
  double lo = 0, hi = 0;
  if (std::regex_match(rest, m, range)) {
    double a = std::strtod(m[1].str().c_str(), nullptr);
    double b = std::strtod(m[2].str().c_str(), nullptr);
    lo = std::min(a, b);
    hi = std::max(a, b);
  } else if (std::regex_match(rest, m, single)) {
    std::string number = m[1].str();
    for (char& c : number)
      if (c == ',') c = '.';
    lo = hi = std::round(std::strtod(number.c_str(), nullptr));
  } else {
    return std::nullopt;
  }
  if (!(lo > 0) || !(hi <= 1500)) return std::nullopt;
  return YearSpan{static_cast<int>(lo), static_cast<int>(hi), openEnded};
}

std::string YearSpan::toString() const {
  if (minYears == maxYears) return std::to_string(minYears);
  return std::to_string(minYears) + "\u2013" + std::to_string(maxYears);
}

double TreeValueHelper::calcTreeValueFromBHD(double trunk) {
  if (!(trunk > 0) || !std::isfinite(trunk)) return 0;
  constexpr double pi = 3.141592653589793;
  return roundTo2(0.5 * pi * (trunk / 2) * (trunk / 2));
}

double TreeValueHelper::calcTreeValue(std::optional<double> diameter) {
  if (!diameter || !(*diameter > 0) || !std::isfinite(*diameter)) return 0;
  return roundTo2(calcTreeValueFromBHD(std::pow(*diameter, 1.15) * 1.6));
}

}  // namespace grv
