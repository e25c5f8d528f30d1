#include "app/3_domain/entities/note.h"

#include <array>

namespace grv {

namespace {
constexpr std::array<std::string_view, 6> kIntervalNames = {"none", "daily", "weekly", "biweekly", "monthly", "yearly"};
}

std::string_view toName(RepeatInterval interval) { return kIntervalNames[static_cast<size_t>(interval)]; }
std::string toString(RepeatInterval interval) { return "RepeatInterval." + std::string(toName(interval)); }

std::optional<std::string> RepeatIntervalExtension::toJson(RepeatInterval interval) {
  if (interval == RepeatInterval::none) return std::nullopt;
  return std::string(toName(interval));
}

RepeatInterval RepeatIntervalExtension::fromJson(const std::optional<std::string>& text) {
  if (!text || text->empty()) return RepeatInterval::none;
  for (size_t i = 0; i < kIntervalNames.size(); ++i)
    if (kIntervalNames[i] == *text) return static_cast<RepeatInterval>(i);
  return RepeatInterval::none;
}

std::string_view toName(NoteVisibility visibility) {
  switch (visibility) {
    case NoteVisibility::public_: return "public";
    case NoteVisibility::story: return "story";
    case NoteVisibility::private_: break;
  }
  return "private";
}

std::string toString(NoteVisibility visibility) { return "NoteVisibility." + std::string(toName(visibility)); }

NoteVisibility NoteVisibilityX::fromName(std::string_view text) {
  if (text == "public") return NoteVisibility::public_;
  if (text == "story") return NoteVisibility::story;
  return NoteVisibility::private_;
}

Note Note::copyWith(const NotePatch& p) const {
  Note n = *this;
  if (p.clearGardenPlantId)
    n.gardenPlantId.reset();
  else if (p.gardenPlantId)
    n.gardenPlantId = p.gardenPlantId;
  if (p.photos) n.photos = *p.photos;
  if (p.pinned) n.pinned = *p.pinned;
  return n;
}

}  // namespace grv
