#include "app/4_infrastructure/repositories/content_translation_repository_impl.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "app/4_infrastructure/datasources/content_translation_remote_data_source.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/timeout_guard.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr auto kTranslateTimeout = std::chrono::seconds(25);
constexpr auto kLookupTimeout = std::chrono::seconds(10);
constexpr auto kLookupWindow = std::chrono::milliseconds(40);

std::string sameLanguageText(bool same) { return same ? "true" : "false"; }

}  // namespace

ContentTranslationRepositoryImpl::ContentTranslationRepositoryImpl(
    std::shared_ptr<ContentTranslationRemoteDataSource> remote, Scheduler* scheduler)
    : remote_(std::move(remote)), scheduler_(scheduler ? *scheduler : grv::scheduler()) {}

std::string ContentTranslationRepositoryImpl::keyOf(TranslatableSource source, const std::string& contentId,
                                                    const std::string& language) {
  return std::string(toCode(source)) + ":" + contentId + ":" + language;
}

const ContentTranslation* ContentTranslationRepositoryImpl::remembered(const std::string& key) const {
  auto it = memory_.find(key);
  return it == memory_.end() ? nullptr : &it->second;
}

void ContentTranslationRepositoryImpl::remember(const std::string& key, ContentTranslation translation) {
  missing_.erase(key);
  if (auto it = memory_.find(key); it != memory_.end()) {
    it->second = std::move(translation);
    return;
  }
  while (memory_.size() >= kMemoryLimit && !memoryOrder_.empty()) {
    memory_.erase(memoryOrder_.front());
    memoryOrder_.pop_front();
  }
  memory_.emplace(key, std::move(translation));
  memoryOrder_.push_back(key);
}

void ContentTranslationRepositoryImpl::markMissing(const std::string& key) {
  if (missing_.size() >= kMissingLimit) missing_.clear();
  missing_.insert(key);
}

ContentTranslationMemory ContentTranslationRepositoryImpl::recall(TranslatableSource source,
                                                                  const std::string& contentId,
                                                                  const std::string& targetLanguage) const {
  const std::string key = keyOf(source, contentId, targetLanguage);
  if (const ContentTranslation* known = remembered(key))
    return ContentTranslationMemory{ContentTranslationMemoryKind::done, *known};
  if (running_.contains(key)) return ContentTranslationMemory{ContentTranslationMemoryKind::running, std::nullopt};
  return ContentTranslationMemory{};
}

Task<ContentTranslationRepositoryImpl::TranslationResult> ContentTranslationRepositoryImpl::translateTask(
    TranslatableSource source, std::string contentId, std::string targetLanguage) {
  auto self = shared_from_this();
  const std::string key = keyOf(source, contentId, targetLanguage);
  if (const ContentTranslation* known = remembered(key)) {
    logger().debug("ContentTranslation " + key + " memory hit");
    co_return ContentTranslation(*known);
  }
  std::shared_ptr<Completer<TranslationResult>> running;
  if (auto it = running_.find(key); it != running_.end()) {
    logger().debug("ContentTranslation " + key + " joins running request");
    running = it->second;
  } else {
    running = std::make_shared<Completer<TranslationResult>>();
    running_.emplace(key, running);
    spawnFn([self, key, source, contentId, targetLanguage, running]() -> Task<void> {
      TranslationResult result = co_await self->load(key, source, contentId, targetLanguage);
      self->running_.erase(key);
      running->complete(std::move(result));
    });
  }
  auto result = co_await running->future();
  co_return result;
}

Task<ContentTranslationRepositoryImpl::TranslationResult> ContentTranslationRepositoryImpl::load(
    std::string key, TranslatableSource source, std::string contentId, std::string targetLanguage) {
  auto self = shared_from_this();
  const DateTime started = scheduler_.now();
  logger().debug("ContentTranslation " + key + " request started");
  try {
    Task<ContentTranslation> request = remote_->translate(source, std::move(contentId), std::move(targetLanguage));
    Task<ContentTranslation> guarded =
        timeoutGuard<ContentTranslation>(std::move(request), kTranslateTimeout, "contentTranslation.translate", {},
                                         &scheduler_);
    ContentTranslation translation = co_await std::move(guarded);
    const auto elapsedMs =
        (scheduler_.now().microsecondsSinceEpoch() - started.microsecondsSinceEpoch()) / 1000;
    logger().debug("ContentTranslation " + key + " answered after " + std::to_string(elapsedMs) +
                   " ms (sameLanguage=" + sameLanguageText(translation.sameLanguage) + ", " +
                   std::to_string(translation.body.size()) + " chars)");
    remember(key, translation);
    co_return translation;
  } catch (const TranslationRequestException& e) {
    logger().debug("ContentTranslation " + key + " refused: " + e.what());
    co_return fail(e.reason());
  } catch (...) {
    const auto error = std::current_exception();
    bool timedOut = false;
    try {
      std::rethrow_exception(error);
    } catch (const TimeoutException&) {
      timedOut = true;
    } catch (...) {
    }
    if (timedOut || isNetworkError(error)) {
      logger().debug("ContentTranslation " + key + " offline/timeout: " + errorText(error));
      co_return fail(TranslationErrorReason::offline);
    }
    logger().error("ContentTranslation " + key + " failed", errorText(error));
  }
  co_return fail(TranslationErrorReason::unknown);
}

Task<std::optional<ContentTranslation>> ContentTranslationRepositoryImpl::lookupStoredTask(
    TranslatableSource source, std::string contentId, std::string targetLanguage) {
  auto self = shared_from_this();
  const std::string key = keyOf(source, contentId, targetLanguage);
  if (const ContentTranslation* known = remembered(key)) co_return ContentTranslation(*known);
  if (missing_.contains(key)) co_return std::nullopt;
  std::shared_ptr<Completer<std::optional<ContentTranslation>>> result;
  if (auto it = pending_.find(key); it != pending_.end()) {
    result = it->second.result;
  } else {
    result = std::make_shared<Completer<std::optional<ContentTranslation>>>();
    PendingLookup lookup{source, contentId, targetLanguage, result};
    pending_.emplace(key, std::move(lookup));
    pendingOrder_.push_back(key);
    if (!flushTimer_) {
      std::weak_ptr<ContentTranslationRepositoryImpl> weak = self;
      flushTimer_ = scheduler_.after(kLookupWindow, [weak] {
        if (auto repo = weak.lock()) spawnFn([repo]() -> Task<void> { co_await repo->flushLookups(); });
      });
    }
  }
  auto found = co_await result->future();
  co_return found;
}

Task<void> ContentTranslationRepositoryImpl::flushLookups() {
  auto self = shared_from_this();
  flushTimer_.reset();
  std::vector<PendingLookup> lookups;
  lookups.reserve(pendingOrder_.size());
  for (const auto& key : pendingOrder_) lookups.push_back(std::move(pending_.at(key)));
  pendingOrder_.clear();
  pending_.clear();

  // Groups by source and language, in the order of their first lookup.
  std::vector<std::pair<std::string, std::vector<PendingLookup>>> groups;
  for (auto& lookup : lookups) {
    const std::string group = std::string(toCode(lookup.source)) + ":" + lookup.language;
    auto it = std::find_if(groups.begin(), groups.end(), [&group](const auto& g) { return g.first == group; });
    if (it == groups.end()) {
      groups.emplace_back(group, std::vector<PendingLookup>());
      it = std::prev(groups.end());
    }
    it->second.push_back(std::move(lookup));
  }

  for (auto& [group, members] : groups) {
    for (std::size_t start = 0; start < members.size(); start += kLookupChunk) {
      const std::size_t end = std::min(members.size(), start + kLookupChunk);
      std::vector<std::string> ids;
      for (std::size_t i = start; i < end; ++i) ids.push_back(members[i].contentId);
      const TranslatableSource source = members[start].source;
      const std::string language = members[start].language;
      try {
        Task<std::map<std::string, ContentTranslation>> query = remote_->fetchStored(std::move(ids), source, language);
        Task<std::map<std::string, ContentTranslation>> guarded = timeoutGuard<std::map<std::string, ContentTranslation>>(
            std::move(query), kLookupTimeout, "contentTranslation.lookupStored", {}, &scheduler_);
        auto found = co_await std::move(guarded);
        logger().debug("ContentTranslation lookup " + group + ": " + std::to_string(found.size()) + "/" +
                       std::to_string(end - start) + " stored");
        for (std::size_t i = start; i < end; ++i) {
          const PendingLookup& lookup = members[i];
          const std::string key = keyOf(lookup.source, lookup.contentId, lookup.language);
          if (auto it = found.find(lookup.contentId); it != found.end()) {
            remember(key, it->second);
            lookup.result->complete(it->second);
          } else {
            markMissing(key);
            lookup.result->complete(std::nullopt);
          }
        }
      } catch (...) {
        logger().debug("ContentTranslation lookup skipped: " + errorText(std::current_exception()));
        for (std::size_t i = start; i < end; ++i)
          if (!members[i].result->isCompleted()) members[i].result->complete(std::nullopt);
      }
    }
  }
}

void ContentTranslationRepositoryImpl::translate(TranslatableSource source, std::string contentId,
                                                 std::string targetLanguage, Completion<TranslationResult> done) {
  spawnFn([self = shared_from_this(), source, contentId = std::move(contentId),
           targetLanguage = std::move(targetLanguage), done = std::move(done)]() -> Task<void> {
    done(co_await self->translateTask(source, contentId, targetLanguage));
  });
}

void ContentTranslationRepositoryImpl::lookupStored(TranslatableSource source, std::string contentId,
                                                    std::string targetLanguage,
                                                    Completion<std::optional<ContentTranslation>> done) {
  spawnFn([self = shared_from_this(), source, contentId = std::move(contentId),
           targetLanguage = std::move(targetLanguage), done = std::move(done)]() -> Task<void> {
    done(co_await self->lookupStoredTask(source, contentId, targetLanguage));
  });
}

}  // namespace grv
