#pragma once
// FeedRepository: the items of a news feed at an address (the web site's feed).
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/entities/small_records.h"
#include "platform/result/result.h"

namespace grv {

class FeedRepository {
 public:
  virtual ~FeedRepository() = default;
  // The feed's items, or the error text.
  virtual void getFeedItems(std::string url, Completion<Result<std::vector<NewsItem>, std::string>> done) = 0;
};

}  // namespace grv
