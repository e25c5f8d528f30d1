#pragma once
// ContentTranslationCubit: the translation of one piece of user content (a plant comment, a
// garden story, a story reply) in the translatable content view. One per piece of content; the
// view calls resume() right after making it. It shows a translation already known (or stored on
// the backend) at once, translates on request, switches between the translation and the text as
// written, and keeps why a translation was refused until the view has shown it.
#include <optional>
#include <string>
#include <string_view>

#include "app/3_domain/repositories/content_translation_repository.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

enum class ContentTranslationStatus { idle, loading, translated, sameLanguage };
std::string_view toName(ContentTranslationStatus status);  // "idle", "loading", ...
std::string_view toName(TranslationErrorReason reason);    // "dailyLimit", "guest", ...

struct ContentTranslationState {
  ContentTranslationStatus status = ContentTranslationStatus::idle;
  std::optional<ContentTranslation> translation;
  bool showOriginal = false;  // the text as written instead of the translation
  std::optional<TranslationErrorReason> error;

  // Fields not given keep their values; `error` becomes none with clearError, else keeps its
  // value unless a new one is given.
  ContentTranslationState copyWith(std::optional<ContentTranslationStatus> nextStatus = std::nullopt,
                                   std::optional<ContentTranslation> nextTranslation = std::nullopt,
                                   std::optional<bool> nextShowOriginal = std::nullopt,
                                   std::optional<TranslationErrorReason> nextError = std::nullopt,
                                   bool clearError = false) const;
  bool operator==(const ContentTranslationState&) const = default;
};

// The translation key of the message the view shows for a refusal.
std::string_view translationErrorMessageKey(TranslationErrorReason reason);

class ContentTranslationCubit : public Cubit<ContentTranslationState> {
 public:
  explicit ContentTranslationCubit(std::shared_ptr<ContentTranslationRepository> translations);

  // What the repository remembers of the content: a translation is shown, a running request
  // joined; otherwise the stored translation, if the backend has one, is shown while the state
  // is still idle.
  Task<void> resume(TranslatableSource source, std::string contentId, std::string language);
  // The user's request: nothing while loading; back to the translation while the text as
  // written is shown; else asks the repository.
  Task<void> translate(TranslatableSource source, std::string contentId, std::string language);
  void showOriginal();
  void clearError();
  // Notes in the debug log when a translation is still loading.
  void close();

 protected:
  void onChange(const ContentTranslationState& current, const ContentTranslationState& next) override;

 private:
  void show(const ContentTranslation& translation);

  std::shared_ptr<ContentTranslationRepository> translations_;
};

}  // namespace grv
