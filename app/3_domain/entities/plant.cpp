#include "app/3_domain/entities/plant.h"

#include <cctype>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/entities/plant_readers.h"

namespace grv {

Plant::Plant(std::int64_t id_, std::string name_common_, std::string name_latin_)
    : id(id_), name_latin(std::move(name_latin_)), name_common(std::move(name_common_)) {}

std::string Plant::toJson() const { return toJsonText(toMap()); }

// ---- decoders ----

namespace {

// The text form used inside text lists: texts as they are, other values as their JSON text.
std::string elementText(const Json& v) { return plant_read::textForm(v); }

std::vector<std::string> splitAtCommas(const std::string& text, bool dropEmpty) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    auto comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!dropEmpty || !part.empty()) out.push_back(std::move(part));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}


}  // namespace

std::vector<std::string> decodePlantStringList(const Json* value) {
  if (!value || value->is_null()) return {};
  Json decoded;
  const Json* list = value;
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    if (text.empty()) return {};
    auto parsed = parseJsonText(text);
    if (!parsed) {
      domainLog(DomainLogLevel::debug, "Failed to decode plant string list: " + parsed.error());
      return {};
    }
    decoded = std::move(*parsed);
    list = &decoded;
  }
  if (!list->is_array()) return {};
  std::vector<std::string> out;
  for (const auto& e : *list) {
    if (e.is_null()) continue;
    std::string s = elementText(e);
    if (!s.empty()) out.push_back(std::move(s));
  }
  return out;
}

std::optional<Json> decodePlantJsonMap(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_object()) return *value;
  if (!value->is_string()) return std::nullopt;
  const auto& text = value->get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  auto parsed = parseJsonText(text);
  if (!parsed) {
    domainLog(DomainLogLevel::debug, "Failed to decode plant json map: " + parsed.error());
    return std::nullopt;
  }
  if (!parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

namespace plant_read {

std::vector<std::string> r12(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return {};
  if (v->is_array()) {
    std::vector<std::string> out;
    for (const auto& e : *v)
      if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
  }
  std::string text = textForm(*v);
  if (text.empty()) return {};
  if (text.find(',') == std::string::npos) return {text};
  return splitAtCommas(text, /*dropEmpty=*/true);
}

std::vector<std::string> r13(const Json& m, std::string_view key) { return decodePlantStringList(field(m, key)); }

std::optional<Json> r15(const Json& m, std::string_view key) { return decodePlantJsonMap(field(m, key)); }

std::vector<std::string> splitRowList(const Json& row, std::string_view key) {
  auto text = readString(row, key);
  if (!text) return {};
  return splitAtCommas(*text, /*dropEmpty=*/false);
}

std::optional<Json> decodePlanningImages(const Json& row, std::string_view key) {
  const Json* v = field(row, key);
  if (!v) return std::nullopt;
  if (v->is_object()) return *v;
  if (!v->is_string()) return std::nullopt;
  const auto& text = v->get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  auto parsed = parseJsonText(text);
  if (!parsed) {
    domainLog(DomainLogLevel::debug, "Failed to decode planning_images: " + parsed.error());
    return std::nullopt;
  }
  if (!parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

}  // namespace plant_read

// ---- derived values ----

std::string Plant::getRootDeepImg() const {
  return roottype.find('T') != std::string::npos ? "assets/images/root_deep.png" : "";
}

bool Plant::codeFixesNitrogen(std::string_view code) {
  for (char c : code) {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'L' || u == 'A' || u == 'N' || u == 'C') return true;
  }
  return false;
}

bool Plant::fixesNitrogen() const { return codeFixesNitrogen(nitrogenbinder); }

std::string Plant::getPriorityImageUrl() const {
  for (const auto* list : {&image_fruit_tree_url, &image_blossom_feminine_url, &image_habitat_url, &image_fruit_url,
                           &image_card_url, &image_bark_url, &image_leaf_url, &image_blossom_masculine_url})
    for (const auto& url : *list)
      if (isValidHttpImageUrl(url)) return url;
  return "";
}

namespace {

bool isSchemeChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

bool isHostChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x80) return true;  // international names
  if (std::isalnum(u)) return true;
  return std::string_view("-._~%!$&'()*+,;=").find(c) != std::string_view::npos;
}

}  // namespace

bool Plant::isValidHttpImageUrl(std::string_view text) {
  if (text.empty() || text == "null") return false;
  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view scheme = text.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
  for (char c : scheme)
    if (!isSchemeChar(c)) return false;
  std::string lower;
  for (char c : scheme) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "http" && lower != "https") return false;
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (host.starts_with('[')) {
    auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view after = host.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return false;
    host = host.substr(0, close + 1);
    return host.size() > 2;
  }
  if (auto portColon = host.rfind(':'); portColon != std::string_view::npos) {
    for (char c : host.substr(portColon + 1))
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    host = host.substr(0, portColon);
  }
  if (host.empty()) return false;
  for (char c : host)
    if (!isHostChar(c)) return false;
  return true;
}

// ---- the placeholder plant ----

const Plant& unknownPlant() {
  static const Plant plant = [] {
    Plant p(0, "Unknown", "nix logos");
    p.category = p.language = p.read_permission = p.climatezone = p.growtype = p.family = "";
    p.nut_fruit = p.region = p.soiltype = p.roottype = p.nitrogenbinder = p.selffertilization = p.pollination = "";
    p.growsize = 5;
    p.leafs = true;
    p.frostresistance_min = 2;
    p.frostresistance_max = 9;
    p.height = 10;
    p.width = 10;
    p.shadowtolerance = 1;
    p.moisttolerance_max = 2;
    p.moisttolerance_min = 7;
    p.soilfertility = 3;
    p.growrate = 3;
    p.phvalue_min = 2;
    p.phvalue_max = 8;
    p.age_max = 100;
    p.fruits_after_years = 4;
    p.price_per_kg = 4.0;
    p.kwh_per_rm = 1500;
    return p;
  }();
  return plant;
}

namespace {
PollinationAssetPathFn& pollinationFn() {
  static PollinationAssetPathFn fn = nullptr;
  return fn;
}
}  // namespace

void setPollinationAssetPathFn(PollinationAssetPathFn fn) { pollinationFn() = fn; }

std::string Plant::getPollinationImg() const {
  auto fn = pollinationFn();
  return fn ? fn(selffertilization, blossom_color) : std::string();
}

}  // namespace grv
