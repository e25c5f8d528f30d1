#pragma once
// ConversationIdHelper: the id of the direct-message conversation between two users, which
// either of them computes alone: a name-based UUID (version 5, SHA-1) in the nil namespace from
// the two ids sorted by their characters and joined by "_", written in lower-case 8-4-4-4-12
// form. The order of the arguments does not matter.
#include <string>

namespace grv {

class ConversationIdHelper {
 public:
  static std::string generate(const std::string& userId, const std::string& otherUserId);
};

}  // namespace grv
