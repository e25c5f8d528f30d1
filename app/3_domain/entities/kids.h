#pragma once
// The children's area: the fixed catalogue of worlds and chapters, the spoken story of a world,
// its speakers, and the outcome of saving a child's progress.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_fwd.h"

namespace grv {

struct KidsChapter {
  int number = 1;
  std::string titleKey;
  std::string character;
  bool released = false;
  bool operator==(const KidsChapter&) const = default;
};

struct KidsWorld {
  std::string id;
  std::string titleKey;
  std::vector<KidsChapter> chapters;
  bool isOpen = false;
  // The chapter with the key "c" + number, or none.
  std::optional<KidsChapter> chapter(std::string_view key) const;
  bool operator==(const KidsWorld&) const = default;
};

struct KidsCatalog {
  static const std::vector<KidsWorld>& worlds();
  // The first world with exactly this id, or none.
  static std::optional<KidsWorld> world(std::string_view id);
};

enum class KidsSpeaker { narrator, babu, papa, mama, daku, wutz, nuki, jaro, ringo, myzi, lia, kurt, plant, hugo, merle, pip };
// The speaker of exactly this name; narrator for an unknown or missing name.
KidsSpeaker kidsSpeakerFromName(const std::optional<std::string>& name);
std::string toString(KidsSpeaker speaker);

struct KidsLine {
  KidsSpeaker speaker = KidsSpeaker::narrator;
  std::string text;
  bool operator==(const KidsLine&) const = default;
};

struct KidsStory {
  std::string world;
  std::string language = "de";
  std::map<std::string, KidsLine> lines;

  // Lenient: missing values take their defaults; lines that are not maps are skipped.
  static KidsStory fromMap(const Json& map);
  std::optional<KidsLine> line(const std::string& id) const;
  bool operator==(const KidsStory&) const = default;
};

enum class KidsWrite { synced, queued };
inline std::string toString(KidsWrite w) { return w == KidsWrite::synced ? "KidsWrite.synced" : "KidsWrite.queued"; }

}  // namespace grv
