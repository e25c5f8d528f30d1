#include "app/3_domain/services/mycorrhiza.h"

#include <algorithm>

#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

constexpr MycorrhizaType kMycorrhizaTypes[] = {MycorrhizaType::am, MycorrhizaType::ecm, MycorrhizaType::erm,
                                               MycorrhizaType::orm, MycorrhizaType::nm};

// The root tokens of a text: split at white space and , . ; / [ ] - * " and the black square ■.
std::vector<std::string> rootTokens(std::string_view text) {
  static constexpr std::string_view kSquare = "\xE2\x96\xA0";
  std::vector<std::string> out;
  std::string current;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t step = 1;
    bool separator = text::isBlankChar(text[i]) || std::string_view(",.;/[]-*\"").find(text[i]) != std::string_view::npos;
    if (!separator && text.substr(i).starts_with(kSquare)) {
      separator = true;
      step = kSquare.size();
    }
    if (separator) {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current += text[i];
    }
    i += step;
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

}  // namespace

std::string_view mycorrhizaCode(MycorrhizaType type) {
  static constexpr std::string_view kCodes[] = {"AM", "ECM", "ERM", "ORM", "NM"};
  return kCodes[static_cast<int>(type)];
}

std::string toString(MycorrhizaType type) {
  static constexpr const char* kNames[] = {"am", "ecm", "erm", "orm", "nm"};
  return std::string("MycorrhizaType.") + kNames[static_cast<int>(type)];
}

std::string toString(RootSpread spread) {
  static constexpr const char* kNames[] = {"flat", "heart", "tap", "unknown"};
  return std::string("RootSpread.") + kNames[static_cast<int>(spread)];
}

std::vector<MycorrhizaType> parseMycorrhiza(const std::optional<std::string>& text) {
  std::vector<MycorrhizaType> out;
  if (!text || text::isBlank(*text)) return out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text->size(); ++i) {
    if (i < text->size() && (*text)[i] != ',') continue;
    const std::string code = text::upper(text::trim(std::string_view(*text).substr(start, i - start)));
    start = i + 1;
    for (MycorrhizaType t : kMycorrhizaTypes)
      if (code == mycorrhizaCode(t) && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
  return out;
}

RootSpread rootSpreadOf(std::string_view rootType) {
  bool flat = false, heart = false, tap = false;
  for (const std::string& token : rootTokens(rootType)) {
    if ((token.starts_with("F") && !token.starts_with("FI")) || (token.size() >= 2 && token[0] == 'f' && token[1] == 'b') ||
        token == "FH")
      flat = true;
    if (token == "H" || token == "FH" || token == "RH") heart = true;
    if (token == "T") tap = true;
  }
  if (flat) return RootSpread::flat;
  if (heart) return RootSpread::heart;
  if (tap) return RootSpread::tap;
  return RootSpread::unknown;
}

}  // namespace grv
