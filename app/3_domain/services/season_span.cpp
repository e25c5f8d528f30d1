#include "app/3_domain/services/season_span.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/services/safe_num.h"

namespace grv {

namespace {

std::vector<std::string_view> seasonSplit(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// A whole number: an optional sign and decimal digits, nothing else.
std::optional<int> seasonWholeNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size() || text.size() - i > 9) return std::nullopt;
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::optional<SeasonInterval> legacySegment(std::string_view segment) {
  if (segment.find('.') != std::string_view::npos) {
    const auto pieces = seasonSplit(segment, '.');
    const auto a = seasonWholeNumber(text::trim(pieces[0]));
    if (!a) return std::nullopt;
    const auto b = pieces.size() > 1 ? seasonWholeNumber(text::trim(pieces[1])) : std::nullopt;
    if (b) return SeasonInterval{static_cast<double>(std::min(*a, *b)), static_cast<double>(std::max(*a, *b)) + 1};
    return SeasonInterval{static_cast<double>(*a), static_cast<double>(*a) + 1};
  }
  if (const auto n = seasonWholeNumber(segment)) return SeasonInterval{static_cast<double>(*n), *n + 1.0};
  return std::nullopt;
}

std::optional<SeasonInterval> thirdsPoint(std::string_view raw) {
  const std::string t = text::trim(raw);
  if (t.empty()) return std::nullopt;
  if (t.find('.') != std::string::npos) {
    const auto pieces = seasonSplit(t, '.');
    const auto m = seasonWholeNumber(text::trim(pieces[0]));
    const auto third = pieces.size() > 1 ? seasonWholeNumber(text::trim(pieces[1])) : std::nullopt;
    if (!m || !third) return std::nullopt;
    const double tt = std::clamp(*third, 1, 3);
    return SeasonInterval{*m + (tt - 1) / 3.0, *m + tt / 3.0};
  }
  if (const auto m = seasonWholeNumber(t)) return SeasonInterval{static_cast<double>(*m), *m + 1.0};
  return std::nullopt;
}

std::optional<SeasonInterval> thirdsSegment(std::string_view segment) {
  if (segment.find('-') == std::string_view::npos) return thirdsPoint(segment);
  const auto parts = seasonSplit(segment, '-');
  if (parts.size() != 2) return std::nullopt;
  const auto first = thirdsPoint(parts[0]);
  if (!first) return std::nullopt;
  const auto second = thirdsPoint(parts[1]);
  const double end = second ? second->end : first->end;
  if (end > first->start) return SeasonInterval{first->start, end};
  return std::nullopt;
}

// The day of the year, clamped to 1..366 and shifted by half a year south of the equator.
double hemisphereDay(int dayOfYear, double latitude) {
  double d = std::clamp(dayOfYear, 1, 366);
  if (latitude < 0) d = safe_num::clamp(std::fmod(d + 182.5, 365.0), 1.0, 366.0);
  return d;
}

std::string seasonFixed2(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

}  // namespace

double SeasonInterval::length() const { return safe_num::clamp(end - start, 0.0, 10.0); }

std::string SeasonInterval::toString() const {
  return "SeasonInterval(" + seasonFixed2(start) + "\u2013" + seasonFixed2(end) + ")";
}

std::string toString(SeasonGrammar grammar) {
  return grammar == SeasonGrammar::legacy ? "SeasonGrammar.legacy" : "SeasonGrammar.thirds";
}

std::string toString(PlantShowcase showcase) {
  switch (showcase) {
    case PlantShowcase::season: return "PlantShowcase.season";
    case PlantShowcase::bloom: return "PlantShowcase.bloom";
    case PlantShowcase::fruit: break;
  }
  return "PlantShowcase.fruit";
}

const SeasonSpan& SeasonSpan::empty() {
  static const SeasonSpan kEmpty;
  return kEmpty;
}

SeasonSpan SeasonSpan::parseAuto(const std::optional<std::string>& text) {
  if (!text || text::isBlank(*text)) return empty();
  return parse(*text, text->find('-') != std::string::npos ? SeasonGrammar::thirds : SeasonGrammar::legacy);
}

SeasonSpan SeasonSpan::parse(std::string_view text, SeasonGrammar grammar) {
  SeasonSpan span;
  span.source = std::string(text);
  for (std::string_view raw : seasonSplit(text, ',')) {
    const std::string segment = text::trim(raw);
    if (segment.empty()) continue;
    const auto interval = grammar == SeasonGrammar::legacy ? legacySegment(segment) : thirdsSegment(segment);
    if (interval) span.intervals.push_back(*interval);
  }
  return span;
}

bool SeasonSpan::covers(double position) const {
  return std::any_of(intervals.begin(), intervals.end(),
                     [&](const SeasonInterval& i) { return i.start <= position && position < i.end; });
}

bool SeasonSpan::coversSeason(int phase) const {
  return std::any_of(intervals.begin(), intervals.end(),
                     [&](const SeasonInterval& i) { return i.start < phase + 1.0 && i.end > phase; });
}

double SeasonSpan::totalLength() const {
  double sum = 0;
  for (const auto& i : intervals) sum += i.length();
  return sum;
}

double PlantSeasonLook::seasonPosition(int dayOfYear, double latitude) {
  static constexpr int kCumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  const double d = hemisphereDay(dayOfYear, latitude);
  int month = 12;
  for (int i = 1; i <= 11; ++i) {
    if (kCumulative[i] >= d) {
      month = i;
      break;
    }
  }
  const double f = safe_num::clamp((d - kCumulative[month - 1]) / (kCumulative[month] - kCumulative[month - 1]), 0.0,
                                   0.999);
  if (month <= 2) return (month + f) / 3.0;
  if (month == 12) return f / 3.0;
  return month - 2 + f;
}

double PlantSeasonLook::coverage(const SeasonSpan& span, int dayOfYear, double latitude) {
  if (span.isEmpty()) return 0;
  int count = 0;
  for (int offset = -8; offset <= 8; offset += 2) {
    const std::int64_t shifted = static_cast<std::int64_t>(dayOfYear) + offset - 1;
    const int sample = static_cast<int>(((shifted % 365) + 365) % 365) + 1;
    if (span.covers(seasonPosition(sample, latitude))) ++count;
  }
  return count / 9.0;
}

PlantSeasonLook PlantSeasonLook::forDay(const std::optional<std::string>& blossomText, int dayOfYear, bool evergreen,
                                        const std::optional<std::string>& fruitText, double latitude,
                                        double deciduousLeafCover) {
  PlantSeasonLook look;
  look.leaf = evergreen ? 1.0 : safe_num::clamp(deciduousLeafCover, 0.0, 1.0);
  const double d = hemisphereDay(dayOfYear, latitude);
  look.autumn = !evergreen && d <= 330 ? safe_num::clamp((d - 255.0) / 45.0, 0.0, 1.0) : 0.0;
  look.bloom = coverage(SeasonSpan::parseAuto(blossomText), dayOfYear, latitude);
  const bool noFruitText = !fruitText || text::isBlank(*fruitText);
  look.fruit = coverage(SeasonSpan::parseAuto(noFruitText ? std::optional<std::string>("6,7,8") : fruitText),
                        dayOfYear, latitude);
  return look;
}

std::string PlantSeasonLook::toString() const {
  return "PlantSeasonLook(leaf " + seasonFixed2(leaf) + ", bloom " + seasonFixed2(bloom) + ", fruit " +
         seasonFixed2(fruit) + ", autumn " + seasonFixed2(autumn) + ")";
}

}  // namespace grv
