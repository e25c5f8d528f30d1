#include "app/3_domain/services/round_to.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace grv {

double roundTo2(double value) {
  if (!std::isfinite(value)) return value;
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
  std::string s(exact);
  auto dot = s.find('.');
  bool tie = dot != std::string::npos && s.size() > dot + 3 && s[dot + 3] == '5' &&
             s.find_first_not_of('0', dot + 4) == std::string::npos;
  double rounded;
  if (tie) {
    double magnitude = (std::floor(std::fabs(value) * 100.0) + 1.0) / 100.0;
    rounded = std::copysign(magnitude, value);
  } else {
    rounded = value;
  }
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.2f", rounded);
  return std::strtod(buf, nullptr);
}

}  // namespace grv
