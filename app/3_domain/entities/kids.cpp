#include "app/3_domain/entities/kids.h"

#include <array>

#include "platform/json/json.h"

namespace grv {

namespace {
constexpr std::array<std::string_view, 16> kSpeakers = {"narrator", "babu", "papa", "mama", "daku", "wutz",
                                                        "nuki",     "jaro", "ringo", "myzi", "lia",  "kurt",
                                                        "plant",    "hugo", "merle", "pip"};
}

std::optional<KidsChapter> KidsWorld::chapter(std::string_view key) const {
  if (key.size() < 2 || key.front() != 'c') return std::nullopt;
  const std::string_view number = key.substr(1);
  for (const auto& c : chapters)
    if (number == std::to_string(c.number)) return c;
  return std::nullopt;
}

const std::vector<KidsWorld>& KidsCatalog::worlds() {
  static const std::vector<KidsWorld> all = {
      {"babus_tal",
       "tKIDS_WORLD_BABUS_TAL",
       {{1, "tKIDS_BT_C1_TITLE", "babu", true},
        {2, "tKIDS_BT_C2_TITLE", "daku", true},
        {3, "tKIDS_BT_C3_TITLE", "nuki", true},
        {4, "tKIDS_BT_C4_TITLE", "ringo", true},
        {5, "tKIDS_BT_C5_TITLE", "lia", true}},
       true},
      {"bee_meadow", "tKIDS_WORLD_BEES", {}, false},
      {"worm_world", "tKIDS_WORLD_WORMS", {}, false},
      {"babus_tal_2",
       "tKIDS_WORLD_BABUS_TAL_2",
       {{1, "tKIDS_BT2_C1_TITLE", "hugo", true},
        {2, "tKIDS_BT2_C2_TITLE", "merle", true},
        {3, "tKIDS_BT2_C3_TITLE", "lia", false},
        {4, "tKIDS_BT2_C4_TITLE", "nuki", false},
        {5, "tKIDS_BT2_C5_TITLE", "ole", false}},
       true},
  };
  return all;
}

std::optional<KidsWorld> KidsCatalog::world(std::string_view id) {
  for (const auto& w : worlds())
    if (w.id == id) return w;
  return std::nullopt;
}

KidsSpeaker kidsSpeakerFromName(const std::optional<std::string>& name) {
  if (name)
    for (size_t i = 0; i < kSpeakers.size(); ++i)
      if (kSpeakers[i] == *name) return static_cast<KidsSpeaker>(i);
  return KidsSpeaker::narrator;
}

std::string toString(KidsSpeaker speaker) {
  return "KidsSpeaker." + std::string(kSpeakers[static_cast<size_t>(speaker)]);
}

KidsStory KidsStory::fromMap(const Json& map) {
  KidsStory s;
  auto text = [](const Json& m, std::string_view key) -> std::optional<std::string> {
    const Json* v = field(m, key);
    return v && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
  };
  s.world = text(map, "world").value_or("");
  s.language = text(map, "language").value_or("de");
  if (const Json* lines = field(map, "lines"); lines && lines->is_object())
    for (auto it = lines->begin(); it != lines->end(); ++it)
      if (it.value().is_object())
        s.lines[it.key()] = KidsLine{kidsSpeakerFromName(text(it.value(), "speaker")), text(it.value(), "text").value_or("")};
  return s;
}

std::optional<KidsLine> KidsStory::line(const std::string& id) const {
  auto it = lines.find(id);
  if (it == lines.end()) return std::nullopt;
  return it->second;
}

}  // namespace grv
