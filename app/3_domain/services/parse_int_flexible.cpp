#include "app/3_domain/services/parse_int_flexible.h"

#include <charconv>
#include <cmath>
#include <string>

namespace grv {

namespace {

// The UTF-8 forms the reader drops or reads as commas.
constexpr std::string_view kFlexibleDropped[] = {" ", "\t", "\n", "\r", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF",
                                                 "'", "\xE2\x80\x99"};
constexpr std::string_view kFlexibleCommas[] = {"\xD9\xAB", "\xD8\x8C", "\xE2\x8E\x96"};

}  // namespace

std::optional<std::int64_t> parseIntFlexible(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (std::string_view drop : kFlexibleDropped) {
      if (text.substr(i, drop.size()) == drop) {
        i += drop.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    for (std::string_view comma : kFlexibleCommas) {
      if (text.substr(i, comma.size()) == comma) {
        s.push_back(',');
        i += comma.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    s.push_back(text[i++]);
  }
  if (s.empty()) return std::nullopt;
  const auto lastComma = s.rfind(',');
  const auto lastPoint = s.rfind('.');
  std::string number;
  if (lastComma != std::string::npos && lastPoint != std::string::npos) {
    const char decimal = lastComma > lastPoint ? ',' : '.';
    const char other = decimal == ',' ? '.' : ',';
    for (char c : s) {
      if (c == other) continue;
      number.push_back(c == ',' ? '.' : c);
    }
  } else if (lastComma != std::string::npos) {
    const bool single = s.find(',') == lastComma;
    for (char c : s) {
      if (c == ',') {
        if (single) number.push_back('.');
      } else {
        number.push_back(c);
      }
    }
  } else {
    number = s;
  }
  // Only an optional sign, digits and at most one point.
  std::size_t start = number[0] == '-' || number[0] == '+' ? 1 : 0;
  bool digit = false;
  int points = 0;
  for (std::size_t i = start; i < number.size(); ++i) {
    const char c = number[i];
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.') ++points;
    else return std::nullopt;
  }
  if (!digit || points > 1) return std::nullopt;
  if (number[0] == '+') number.erase(0, 1);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  const double rounded = std::round(value);
  if (rounded >= 9.2e18 || rounded <= -9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(rounded);
}

}  // namespace grv
