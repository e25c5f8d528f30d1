#pragma once
// Design contests: the contest with its status and missions, one user's entry, and the card of a
// contest in the list.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

enum class ContestStatus { draft, active, judging, finished, archived };

struct ContestStatusX {
  // The status whose name equals the text exactly; any other text, and none, gives archived.
  static ContestStatus fromDb(const std::optional<std::string>& text);
};
std::string_view toName(ContestStatus status);
std::string toString(ContestStatus status);  // "ContestStatus.active"

struct ContestMission {
  std::string type;
  Json params = Json::object();  // every key of the mission map but type, bonus, title, title_en
  std::int64_t bonus = 0;
  std::string title;
  std::optional<std::string> titleEn;

  static ParseResult<ContestMission> fromMap(const Json& map);
  Json toMap() const;
  std::string localizedTitle(std::string_view languageCode) const;
  bool operator==(const ContestMission&) const = default;
};

struct DesignContest {
  std::string id = "null";
  std::string slug;
  std::string title;
  std::optional<std::string> titleEn;
  std::optional<std::string> description;
  std::optional<std::string> descriptionEn;
  ContestStatus status = ContestStatus::archived;
  DateTime startsAt;
  DateTime endsAt;
  std::optional<DateTime> keepUntil;
  std::optional<DateTime> finalistsUntil;
  std::optional<std::int64_t> templateGardenId;
  double budget = 1500;
  std::optional<std::int64_t> hardinessZone;
  Json catalogFilter = Json::object();
  std::vector<ContestMission> missions;
  std::optional<std::map<std::string, double>> scoreWeights;
  bool penalizePoison = true;
  Json rewardTiers = Json::object();
  std::int64_t topN = 5;
  std::int64_t verifySample = 10;
  std::optional<DateTime> createdAt;

  static ParseResult<DesignContest> fromMap(const Json& map);
  // The staff editor's write form.
  Json toMap() const;

  // Active, and now strictly between start and end.
  bool isOpen() const;
  // End minus now; negative after the end.
  Duration timeLeft() const;
  std::string localizedTitle(std::string_view languageCode) const;
  // Quibets of the first tier whose range holds the rank; 0 when none does. A tier value of the
  // wrong kind is a ParseFailure.
  ParseResult<std::int64_t> quibetsForRank(std::int64_t rank) const;
  ParseResult<std::int64_t> participationQuibets() const;

  // Equal over id, slug, title, status, start, end and budget.
  bool operator==(const DesignContest& o) const {
    return id == o.id && slug == o.slug && title == o.title && status == o.status && startsAt == o.startsAt &&
           endsAt == o.endsAt && budget == o.budget;
  }
};

struct DesignContestEntry {
  std::string id = "null";
  std::string contestId = "null";
  std::string userId = "null";
  std::optional<std::int64_t> gardenId;
  std::optional<std::string> nicknameSnapshot;
  double scoreTotal = 0;
  Json scoreBreakdown = Json::object();
  double budgetSpent = 0;
  std::int64_t plantCount = 0;
  std::int64_t speciesCount = 0;
  std::optional<DateTime> scoredAt;
  std::optional<double> verifiedScore;
  std::optional<std::int64_t> rankFinal;
  bool isFinalist = false;
  bool keepGarden = false;
  std::optional<std::int64_t> quibetsAwarded;

  static ParseResult<DesignContestEntry> fromMap(const Json& map);
  // The number under name in the breakdown's "categories"; 0 when there is none.
  double category(std::string_view name) const;
  // The breakdown's "flagged" is the boolean true.
  bool flagged() const;

  bool operator==(const DesignContestEntry& o) const {
    return id == o.id && contestId == o.contestId && userId == o.userId && gardenId == o.gardenId &&
           scoreTotal == o.scoreTotal && verifiedScore == o.verifiedScore && rankFinal == o.rankFinal &&
           keepGarden == o.keepGarden;
  }
};

struct ContestPodiumEntry {
  std::string nickname;
  double score = 0;
  std::int64_t plantCount = 0;
  std::int64_t speciesCount = 0;
  bool operator==(const ContestPodiumEntry&) const = default;
};

struct DesignContestPreview {
  std::string contestId;
  std::int64_t participants = 0;
  std::vector<ContestPodiumEntry> topThree;
  std::optional<std::int64_t> myGardenId;
  std::optional<std::string> gardenType;
  std::optional<double> gardenSize;
  std::optional<std::string> coverImageUrl;
  bool operator==(const DesignContestPreview&) const = default;
};

}  // namespace grv
