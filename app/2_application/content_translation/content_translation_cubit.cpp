#include "app/2_application/content_translation/content_translation_cubit.h"

#include <functional>

#include "app/2_application/core/launched_work.h"
#include "platform/log/logger.h"

namespace grv {

std::string_view toName(ContentTranslationStatus status) {
  switch (status) {
    case ContentTranslationStatus::idle: return "idle";
    case ContentTranslationStatus::loading: return "loading";
    case ContentTranslationStatus::translated: return "translated";
    case ContentTranslationStatus::sameLanguage: return "sameLanguage";
  }
  return "idle";
}

std::string_view toName(TranslationErrorReason reason) {
  switch (reason) {
    case TranslationErrorReason::dailyLimit: return "dailyLimit";
    case TranslationErrorReason::guest: return "guest";
    case TranslationErrorReason::notFound: return "notFound";
    case TranslationErrorReason::offline: return "offline";
    case TranslationErrorReason::unknown: return "unknown";
  }
  return "unknown";
}

std::string_view translationErrorMessageKey(TranslationErrorReason reason) {
  switch (reason) {
    case TranslationErrorReason::dailyLimit: return "tTRANSLATE_LIMIT";
    case TranslationErrorReason::guest: return "tTRANSLATE_GUEST";
    case TranslationErrorReason::notFound: return "tTRANSLATE_NOT_FOUND";
    case TranslationErrorReason::offline: return "tFEATURE_NEEDS_INTERNET";
    case TranslationErrorReason::unknown: return "tTRANSLATE_FAILED";
  }
  return "tTRANSLATE_FAILED";
}

ContentTranslationState ContentTranslationState::copyWith(std::optional<ContentTranslationStatus> nextStatus,
                                                          std::optional<ContentTranslation> nextTranslation,
                                                          std::optional<bool> nextShowOriginal,
                                                          std::optional<TranslationErrorReason> nextError,
                                                          bool clearError) const {
  ContentTranslationState next = *this;
  if (nextStatus) next.status = *nextStatus;
  if (nextTranslation) next.translation = std::move(nextTranslation);
  if (nextShowOriginal) next.showOriginal = *nextShowOriginal;
  if (clearError) {
    next.error.reset();
  } else if (nextError) {
    next.error = nextError;
  }
  return next;
}

namespace {

using ContentTranslationResult = Result<ContentTranslation, TranslationErrorReason>;

// The repository's answer as the holder awaits it. (Moving the Result itself through the awaiting
// gives a false -Wmaybe-uninitialized of g++ 12 at -O3; the answer is read by reference instead.)
struct ContentTranslationAnswer {
  std::optional<ContentTranslation> translation;
  TranslationErrorReason reason = TranslationErrorReason::unknown;

  static ContentTranslationAnswer of(const ContentTranslationResult& result) {
    ContentTranslationAnswer answer;
    if (result) {
      answer.translation = *result;
    } else {
      answer.reason = result.error();
    }
    return answer;
  }
};

std::string contentTranslationKeyText(TranslatableSource source, const std::string& contentId) {
  return std::string(toCode(source)) + ":" + contentId;
}

}  // namespace

ContentTranslationCubit::ContentTranslationCubit(std::shared_ptr<ContentTranslationRepository> translations)
    : Cubit(ContentTranslationState{}), translations_(std::move(translations)) {}

void ContentTranslationCubit::onChange(const ContentTranslationState& current, const ContentTranslationState& next) {
  logger().debug("ContentTranslation state " + std::string(toName(current.status)) + " -> " +
                 std::string(toName(next.status)) + " (error: " +
                 (next.error ? std::string(toName(*next.error)) : std::string("null")) + ")");
}

void ContentTranslationCubit::close() {
  if (!isClosed() && state().status == ContentTranslationStatus::loading)
    logger().debug("ContentTranslationCubit closed while a translation was loading");
  Cubit::close();
}

void ContentTranslationCubit::show(const ContentTranslation& translation) {
  const auto status = translation.sameLanguage ? ContentTranslationStatus::sameLanguage : ContentTranslationStatus::translated;
  emit(state().copyWith(status, translation, false));
}

void ContentTranslationCubit::showOriginal() {
  if (!isClosed()) emit(state().copyWith(std::nullopt, std::nullopt, true));
}

void ContentTranslationCubit::clearError() {
  if (!isClosed()) emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
}

Task<void> ContentTranslationCubit::resume(TranslatableSource source, std::string contentId, std::string language) {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  const ContentTranslationMemory memory = translations_->recall(source, contentId, language);
  if (memory.kind == ContentTranslationMemoryKind::done && memory.translation) {
    show(*memory.translation);
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  if (memory.kind == ContentTranslationMemoryKind::running) return translate(source, std::move(contentId), std::move(language));
  launch([this, source, contentId, language, done](Emitter<ContentTranslationState>& emit) -> Task<void> {
    LaunchedWorkDone settle(done);
    auto repo = translations_;
    std::function<void(Completion<std::optional<ContentTranslation>>)> lookup = [repo, source, contentId,
                                                                                 language](auto answer) {
      repo->lookupStored(source, contentId, language, std::move(answer));
    };
    auto stored = co_await awaitCallback(std::move(lookup));
    // Nothing stored, closed, or the user asked meanwhile: the view keeps what it shows.
    if (!stored || emit.isDone() || state().status != ContentTranslationStatus::idle) co_return;
    show(*stored);
  });
  return awaitLaunchedWork(done);
}

Task<void> ContentTranslationCubit::translate(TranslatableSource source, std::string contentId, std::string language) {
  Completer<bool> done;
  if (isClosed() || state().status == ContentTranslationStatus::loading) {
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  if (state().status == ContentTranslationStatus::translated) {
    emit(state().copyWith(std::nullopt, std::nullopt, false));
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  emit(state().copyWith(ContentTranslationStatus::loading, std::nullopt, std::nullopt, std::nullopt, true));
  launch([this, source, contentId, language, done](Emitter<ContentTranslationState>& emit) -> Task<void> {
    LaunchedWorkDone settle(done);
    auto repo = translations_;
    std::function<void(Completion<ContentTranslationAnswer>)> ask = [repo, source, contentId, language](auto answer) {
      repo->translate(source, contentId, language, [answer = std::move(answer)](const ContentTranslationResult& result) {
        answer(ContentTranslationAnswer::of(result));
      });
    };
    const ContentTranslationAnswer translated = co_await awaitCallback(std::move(ask));
    if (emit.isDone()) {
      logger().debug("ContentTranslation result for " + contentTranslationKeyText(source, contentId) +
                     " dropped: the holder was closed while loading");
      co_return;
    }
    if (!translated.translation) {
      emit(state().copyWith(ContentTranslationStatus::idle, std::nullopt, std::nullopt, translated.reason));
      co_return;
    }
    show(*translated.translation);
  });
  return awaitLaunchedWork(done);
}

}  // namespace grv
