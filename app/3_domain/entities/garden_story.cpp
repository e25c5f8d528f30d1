#include "app/3_domain/entities/garden_story.h"

#include <algorithm>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {
// Numbers of story rows are read leniently (numbers as text too).
std::optional<std::int64_t> lenientInt(const MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  return v ? readInt(*v) : std::nullopt;
}
}  // namespace

ParseResult<GardenStory> GardenStory::fromMap(const Json& map) {
  MapReader r(map);
  GardenStory s;
  s.id = r.textForm("id");
  s.userId = r.requiredText("user_id");
  s.nickname = r.optText("nickname");
  s.avatarUrl = r.optText("avatar_url");
  s.rankIndex = lenientInt(r, "rank_index");
  s.title = r.optText("title");
  s.note = r.optText("note");
  s.lang = r.optText("lang");
  s.createdAt = r.requiredDate("created_at");
  s.sharedAt = r.optDate("story_shared_at").value_or(s.createdAt);
  s.gardenId = r.optTextForm("garden_id");
  s.gardenName = r.optText("garden_name");
  s.gardenPlantId = lenientInt(r, "garden_plant_id");
  s.gardenPlantNoteCount = lenientInt(r, "garden_plant_note_count");
  s.plantId = lenientInt(r, "plant_id");
  s.plantSlug = r.optText("plant_slug");
  s.plantNameLatin = r.optText("plant_name_latin");
  s.plantNameCommon = r.optText("plant_name_common");
  s.varietyId = lenientInt(r, "variety_id");
  s.varietySlug = r.optText("variety_slug");
  s.varietyName = r.optText("variety_name");
  for (const Json* p : r.mapElements("photos")) {
    MapReader pr(*p);
    s.photos.push_back({pr.textForm("id", ""), pr.textForm("photo_path", ""), pr.optText("subtitle")});
    if (pr.failed()) r.fail(pr.failure());
  }
  s.likeCount = lenientInt(r, "like_count").value_or(0);
  s.likedByMe = r.trueOnly("liked_by_me");
  s.replyCount = lenientInt(r, "reply_count").value_or(0);
  if (r.failed()) return fail(r.failure());
  return s;
}

std::optional<std::string> GardenStory::plantDisplayName() const {
  for (const auto* name : {&plantNameCommon, &plantNameLatin}) {
    std::string trimmed = text::trim(name->value_or(""));
    if (!trimmed.empty()) return trimmed;
  }
  return std::nullopt;
}

GardenStory GardenStory::copyWith(std::optional<std::int64_t> likes, std::optional<bool> liked,
                                  std::optional<std::int64_t> replies) const {
  GardenStory s = *this;
  if (likes) s.likeCount = *likes;
  if (liked) s.likedByMe = *liked;
  if (replies) s.replyCount = *replies;
  return s;
}

std::vector<std::pair<std::string, std::int64_t>> GardenVision::weights() const {
  return {{"self_sufficiency", selfSufficiency}, {"autarky", autarky},   {"creativity", creativity},
          {"wellness", wellness},                {"therapy", therapy},   {"events", events},
          {"sales", sales},                      {"movement", movement}, {"learning", learning}};
}

std::vector<std::pair<std::string, std::int64_t>> GardenVision::emphasisedGoals() const {
  auto all = weights();
  std::vector<std::pair<std::string, std::int64_t>> out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out), [](const auto& e) { return e.second > 3; });
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

bool GardenVision::hasContent() const {
  return !text::isBlank(vision.value_or("")) || !text::isBlank(inspiration.value_or("")) ||
         !existingElements.empty() || !desiredElements.empty();
}

std::string toString(GardenPhotoSource source) {
  static const char* names[] = {"notePhoto", "snapshot", "droneImage"};
  return std::string("GardenPhotoSource.") + names[static_cast<int>(source)];
}

GardenPhotoItem GardenPhotoItem::copyWith(const GardenPhotoItemPatch& p) const {
  GardenPhotoItem item = *this;
  if (p.clearLocal) {
    item.localPath.reset();
    item.localBytes.reset();
  } else {
    if (p.localPath) item.localPath = p.localPath;
    if (p.localBytes) item.localBytes = p.localBytes;
  }
  if (p.clearRemote) {
    item.remotePath.reset();
    item.cloudBytes.reset();
  } else {
    if (p.remotePath) item.remotePath = p.remotePath;
    if (p.cloudBytes) item.cloudBytes = p.cloudBytes;
  }
  return item;
}

}  // namespace grv
