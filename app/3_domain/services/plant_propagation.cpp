#include "app/3_domain/services/plant_propagation.h"

#include <algorithm>
#include <array>
#include <locale>
#include <regex>
#include <string_view>
#include <utility>

#include "app/3_domain/entities/plant.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

// The byte length of the white space character (as regular expressions and trimming count it:
// ASCII blanks and line ends, no-break and other Unicode spaces, line and paragraph separators,
// the byte order mark) at position i, or 0.
std::size_t whiteSpaceLengthAt(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned c = byte(i);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && byte(i + 1) == 0xA0) return 2;
  if (c == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80) return 3;
  if (c == 0xE2 && byte(i + 1) == 0x80) {
    const unsigned d = byte(i + 2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;
  }
  if (c == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9F) return 3;
  if (c == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) return 3;
  if (c == 0xEF && byte(i + 1) == 0xBB && byte(i + 2) == 0xBF) return 3;
  return 0;
}

bool endsWithWhiteSpace(std::string_view s, std::size_t& length) {
  for (std::size_t n : {1u, 2u, 3u}) {
    if (s.size() >= n && whiteSpaceLengthAt(s, s.size() - n) == n) {
      length = n;
      return true;
    }
  }
  return false;
}

std::string_view trimWhiteSpace(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = whiteSpaceLengthAt(s, 0);
    if (n == 0) break;
    s.remove_prefix(n);
  }
  std::size_t n = 0;
  while (!s.empty() && endsWithWhiteSpace(s, n)) s.remove_suffix(n);
  return s;
}

// Sentences: the text cut at every run of white space that follows . ! ? ; or : (the mark stays
// with the sentence before it).
std::vector<std::string_view> splitSentences(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    const std::size_t n = whiteSpaceLengthAt(text, i);
    if (n > 0 && i > 0 && std::string_view(".!?;:").find(text[i - 1]) != std::string_view::npos) {
      out.push_back(text.substr(start, i - start));
      while (i < text.size()) {
        const std::size_t m = whiteSpaceLengthAt(text, i);
        if (m == 0) break;
        i += m;
      }
      start = i;
      continue;
    }
    i += n > 0 ? n : 1;
  }
  out.push_back(text.substr(start));
  return out;
}

// Code tokens: the text cut at , ; / + & and at runs of white space.
std::vector<std::string_view> splitCodeTokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0, i = 0;
  while (i <= text.size()) {
    if (i == text.size()) {
      out.push_back(text.substr(start));
      break;
    }
    std::size_t n = std::string_view(",;/+&").find(text[i]) != std::string_view::npos ? 1 : 0;
    if (n == 0) {
      while (i + n < text.size()) {
        const std::size_t m = whiteSpaceLengthAt(text, i + n);
        if (m == 0) break;
        n += m;
      }
    }
    if (n == 0) {
      ++i;
      continue;
    }
    out.push_back(text.substr(start, i - start));
    i += n;
    start = i;
  }
  return out;
}

std::optional<PropagationMethod> codeMethod(std::string_view token) {
  if (token.empty()) return std::nullopt;
  using M = PropagationMethod;
  const auto starts = [&](std::string_view p) { return token.starts_with(p); };
  if (starts("abm") || starts("air")) return M::airLayering;
  if (token == "sa" || token == "s" || starts("sam") || starts("seed") || starts("aussaat")) return M::seed;
  if (token == "st" || starts("steck") || starts("cutting")) return M::cutting;
  if (token == "ab" || token == "abs" || token == "asbs" || starts("absenk") || starts("ableg") || starts("layer"))
    return M::layering;
  if (token == "tei" || token == "aus" || token == "rh" || starts("div") || starts("teil") || starts("ausl") ||
      starts("rhiz") || starts("runner"))
    return M::division;
  return std::nullopt;
}

// ECMAScript expressions on UTF-8 bytes with the classic locale: only ASCII letters, digits and
// "_" are word characters, so letters such as ä stand outside words for \b, as the rules want.
// (A bracket cannot hold a multi-byte letter, so "[oö]" is written "(?:o|ö)".)
std::regex propagationRegex(const char* pattern) {
  std::regex r;
  r.imbue(std::locale::classic());
  r.assign(pattern, std::regex::ECMAScript | std::regex::optimize);
  return r;
}

struct PropagationPatterns {
  std::array<std::pair<PropagationMethod, std::regex>, 5> keywords{{
      {PropagationMethod::airLayering, propagationRegex(R"(abmoos|\bair[ -]?layer)")},
      {PropagationMethod::seed,
       propagationRegex(R"(\bsamen|aussaat|\baussäen|\bsäen\b|sämling|\bseeds?\b|\bsow(n|s|ing)?\b)")},
      {PropagationMethod::cutting, propagationRegex(R"(steckling|steckh(?:o|ö)lz|\bcuttings?\b)")},
      {PropagationMethod::layering, propagationRegex(R"(absenker|\bableger|\blayering\b)")},
      {PropagationMethod::division,
       propagationRegex(R"(wurzelteilung|\bteilung|\bteilen\b|\bgeteilt|ausläufer|rhizom|wurzelschössling|)"
                        R"(\bdivision\b|\bdivid|\brunners?\b|\bsuckers?\b)")},
  }};
  std::regex negation = propagationRegex(R"(\b(nicht|kein|keine|keinen|ungeeignet|not|no|never)\b)");
};

const PropagationPatterns& propagationPatterns() {
  static const PropagationPatterns patterns;  // built once, on first use
  return patterns;
}

void addMethod(std::vector<PropagationMethod>& methods, PropagationMethod m) {
  if (std::find(methods.begin(), methods.end(), m) == methods.end()) methods.push_back(m);
}

// A season field: only digits, blanks, commas, points and hyphens count.
SeasonSpan seasonField(const std::optional<std::string>& field) {
  if (!field) return SeasonSpan::empty();
  const std::string_view t = trimWhiteSpace(*field);
  if (t.empty()) return SeasonSpan::empty();
  const bool plain = std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '.' || c == '-';
  });
  if (!plain) return SeasonSpan::empty();
  return SeasonSpan::parseAuto(std::string(t));
}

}  // namespace

std::string toString(PropagationMethod method) {
  static constexpr const char* kNames[] = {"seed", "cutting", "layering", "division", "airLayering"};
  return std::string("PropagationMethod.") + kNames[static_cast<int>(method)];
}

std::string toString(PropagationSource source) {
  static constexpr const char* kNames[] = {"none", "column", "text"};
  return std::string("PropagationSource.") + kNames[static_cast<int>(source)];
}

bool PlantPropagation::hasCalendar() const {
  return seedSeasons.isNotEmpty() || cuttingSeasons.isNotEmpty() || hardwoodSeasons.isNotEmpty();
}

std::vector<PropagationMethod> parsePropagationCodes(const std::optional<std::string>& text) {
  std::vector<PropagationMethod> out;
  if (!text) return out;
  const std::string lowered = unicodeLower(*text);
  for (std::string_view token : splitCodeTokens(lowered))
    if (auto m = codeMethod(trimWhiteSpace(token))) addMethod(out, *m);
  return out;
}

std::vector<PropagationMethod> propagationFromText(const std::optional<std::string>& text) {
  std::vector<PropagationMethod> out;
  if (!text) return out;
  const std::string lowered = unicodeLower(*text);
  const std::string_view trimmed = trimWhiteSpace(lowered);
  if (trimmed.empty()) return out;
  const auto& patterns = propagationPatterns();
  for (std::string_view sentence : splitSentences(trimmed)) {
    const auto b = sentence.begin(), e = sentence.end();
    if (std::regex_search(b, e, patterns.negation)) continue;
    for (const auto& [method, pattern] : patterns.keywords)
      if (std::regex_search(b, e, pattern)) addMethod(out, method);
  }
  return out;
}

std::vector<PropagationMethod> orderedMethods(const std::vector<PropagationMethod>& methods) {
  std::vector<PropagationMethod> out;
  for (auto m : {PropagationMethod::seed, PropagationMethod::cutting, PropagationMethod::layering,
                 PropagationMethod::division, PropagationMethod::airLayering})
    if (std::find(methods.begin(), methods.end(), m) != methods.end()) out.push_back(m);
  return out;
}

PlantPropagation propagationOf(const Plant& plant) {
  PlantPropagation p;
  p.seedSeasons = seasonField(plant.seeds_month);
  p.cuttingSeasons = seasonField(plant.cuttings_month);
  p.hardwoodSeasons = seasonField(plant.sprig_month);
  p.methods = parsePropagationCodes(plant.propagation_type);
  if (p.methods.empty()) {
    p.methods = propagationFromText(plant.propagation_text);
    p.source = p.methods.empty() ? PropagationSource::none : PropagationSource::text;
  } else {
    p.source = PropagationSource::column;
  }
  if (p.seedSeasons.isNotEmpty()) addMethod(p.methods, PropagationMethod::seed);
  if (p.cuttingSeasons.isNotEmpty() || p.hardwoodSeasons.isNotEmpty()) addMethod(p.methods, PropagationMethod::cutting);
  if (p.source == PropagationSource::none && !p.methods.empty()) p.source = PropagationSource::column;
  return p;
}

}  // namespace grv
