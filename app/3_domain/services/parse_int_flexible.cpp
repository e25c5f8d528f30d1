#include "app/3_domain/services/parse_int_flexible.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/json/json.h"

namespace grv {

namespace {

// The code points the reader drops or reads as a comma, by their UTF-8 bytes.
constexpr std::string_view kFlexibleDropped[] = {" ", "\t", "\n", "\r", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF",
                                                 "\xE2\x80\x8A", "'", "\xE2\x80\x99"};
constexpr std::string_view kFlexibleCommas[] = {"\xD9\xAB", "\xD8\x8C", "\xE2\x8E\x96"};

bool flexibleStartsWith(std::string_view text, std::size_t at, std::string_view token) {
  return text.substr(at, token.size()) == token;
}

}  // namespace

std::optional<std::int64_t> parseIntFlexible(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (std::string_view token : kFlexibleDropped) {
      if (flexibleStartsWith(text, i, token)) {
        i += token.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    for (std::string_view token : kFlexibleCommas) {
      if (flexibleStartsWith(text, i, token)) {
        cleaned += ',';
        i += token.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    cleaned += text[i++];
  }
  const auto lastComma = cleaned.rfind(',');
  const auto lastPoint = cleaned.rfind('.');
  std::string number;
  if (lastComma != std::string::npos && lastPoint != std::string::npos) {
    const char decimal = lastComma > lastPoint ? ',' : '.';
    for (char c : cleaned) {
      if (c == ',' || c == '.') {
        if (c == decimal) number += '.';
      } else {
        number += c;
      }
    }
  } else if (lastComma != std::string::npos) {
    const bool single = cleaned.find(',') == lastComma;
    for (char c : cleaned) {
      if (c != ',') {
        number += c;
      } else if (single) {
        number += '.';
      }
    }
  } else {
    number = cleaned;
  }
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  if (number.empty()) return std::nullopt;
  const char* first = number.data();
  const char* last = first + number.size();
  std::int64_t whole = 0;
  if (auto [end, error] = std::from_chars(first, last, whole); error == std::errc() && end == last) return whole;
  for (char c : number) {
    // Only digits, one sign and points: from_chars would also read "inf", "nan" and exponents.
    if (!(c >= '0' && c <= '9') && c != '.' && c != '-') return std::nullopt;
  }
  double value = 0;
  if (auto [end, error] = std::from_chars(first, last, value); error != std::errc() || end != last) return std::nullopt;
  return truncateToInt64(std::round(value));
}

}  // namespace grv
