#include "app/1_presentation/garden/widgets/awards/user_rank_text.h"

#include "app/3_domain/entities/user_rank.h"
#include "platform/i18n/translations.h"

namespace grv {

std::string getUserRankStringPlusEmoji(std::int64_t rankIndex) {
  const auto rank = getCurrentUserRank(rankIndex);
  if (!rank) return {};
  return tr("tUSAGE_TIME_" + rank->name) + " " + emojiForRank(*rank);
}

}  // namespace grv
