#pragma once
// ContentTranslationRepositoryImpl: translations of user content with a process-wide memory.
//
//   memory         the last 300 translations (the oldest stored goes first);
//   missing set    up to 3000 keys known to have no stored translation (emptied when full);
//   running        one translation request per key, joined by every later caller;
//   pending        stored-translation lookups gathered for 40 ms, then asked for in one query
//                  per source and language and per 100 ids.
// A key is "<source code>:<content id>:<language>". Everything runs on the loop; time-outs
// (25 s per translation, 10 s per lookup query) run on the scheduler.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/3_domain/repositories/content_translation_repository.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {

class ContentTranslationRemoteDataSource;

class ContentTranslationRepositoryImpl : public ContentTranslationRepository,
                                         public std::enable_shared_from_this<ContentTranslationRepositoryImpl> {
 public:
  static constexpr std::size_t kMemoryLimit = 300;
  static constexpr std::size_t kMissingLimit = 3000;
  static constexpr std::size_t kLookupChunk = 100;

  using TranslationResult = Result<ContentTranslation, TranslationErrorReason>;

  ContentTranslationRepositoryImpl(std::shared_ptr<ContentTranslationRemoteDataSource> remote,
                                   Scheduler* scheduler = nullptr);

  void translate(TranslatableSource source, std::string contentId, std::string targetLanguage,
                 Completion<TranslationResult> done) override;
  void lookupStored(TranslatableSource source, std::string contentId, std::string targetLanguage,
                    Completion<std::optional<ContentTranslation>> done) override;
  ContentTranslationMemory recall(TranslatableSource source, const std::string& contentId,
                                  const std::string& targetLanguage) const override;

  Task<TranslationResult> translateTask(TranslatableSource source, std::string contentId, std::string targetLanguage);
  Task<std::optional<ContentTranslation>> lookupStoredTask(TranslatableSource source, std::string contentId,
                                                           std::string targetLanguage);

 private:
  struct PendingLookup {
    TranslatableSource source;
    std::string contentId;
    std::string language;
    std::shared_ptr<Completer<std::optional<ContentTranslation>>> result;
  };

  static std::string keyOf(TranslatableSource source, const std::string& contentId, const std::string& language);
  const ContentTranslation* remembered(const std::string& key) const;
  void remember(const std::string& key, ContentTranslation translation);
  void markMissing(const std::string& key);
  Task<TranslationResult> load(std::string key, TranslatableSource source, std::string contentId,
                               std::string targetLanguage);
  Task<void> flushLookups();

  std::shared_ptr<ContentTranslationRemoteDataSource> remote_;
  Scheduler& scheduler_;
  std::unordered_map<std::string, ContentTranslation> memory_;
  std::deque<std::string> memoryOrder_;
  std::set<std::string> missing_;
  std::vector<std::string> pendingOrder_;
  std::unordered_map<std::string, PendingLookup> pending_;
  std::optional<TimerHandle> flushTimer_;
  std::unordered_map<std::string, std::shared_ptr<Completer<TranslationResult>>> running_;
};

}  // namespace grv
