#pragma once
// GetFeed: the items of the news feed at an address; a failure of the repository is passed on.
#include <memory>
#include <string>
#include <vector>

#include "app/3_domain/repositories/feed_repository.h"

namespace grv {

class GetFeed {
 public:
  explicit GetFeed(std::shared_ptr<FeedRepository> repository) : repository_(std::move(repository)) {}
  void call(std::string url, Completion<Result<std::vector<NewsItem>, std::string>> done) const {
    repository_->getFeedItems(std::move(url), std::move(done));
  }

 private:
  std::shared_ptr<FeedRepository> repository_;
};

}  // namespace grv
