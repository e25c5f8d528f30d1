#include "app/2_application/glossary/glossary_cubit.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "app/2_application/core/launched_work.h"

namespace grv {

GlossaryState GlossaryState::copyWith(std::optional<bool> nextLoading,
                                      std::optional<std::vector<GlossaryArticle>> nextArticles,
                                      std::optional<DBFailure> nextFailure, std::optional<std::string> nextQuery) const {
  GlossaryState next;
  next.loading = nextLoading.value_or(loading);
  next.articles = nextArticles ? std::move(*nextArticles) : articles;
  next.failure = std::move(nextFailure);
  next.query = nextQuery ? std::move(*nextQuery) : query;
  return next;
}

std::vector<GlossaryGroup> GlossaryState::grouped(std::string_view language) const {
  std::vector<GlossaryGroup> groups;
  for (const GlossaryArticle& article : articles) {
    if (!article.matches(query, language)) continue;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&article](const GlossaryGroup& g) { return g.first == article.category; });
    if (group == groups.end()) {
      groups.emplace_back(article.category, std::vector<GlossaryArticle>{});
      group = std::prev(groups.end());
    }
    group->second.push_back(article);
  }
  return groups;
}

GlossaryCubit::GlossaryCubit(std::shared_ptr<GlossaryRepository> glossary)
    : Cubit(GlossaryState{}), glossary_(std::move(glossary)) {}

void GlossaryCubit::search(std::string text) {
  if (!isClosed()) emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::move(text)));
}

Task<void> GlossaryCubit::load(bool refresh) {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  emit(state().copyWith(true));
  launch([this, refresh, done](Emitter<GlossaryState>& emit) -> Task<void> {
    LaunchedWorkDone settle(done);
    auto repo = glossary_;
    std::function<void(Completion<GlossaryResult>)> read = [repo, refresh](auto answer) {
      repo->all(refresh, std::move(answer));
    };
    auto articles = co_await awaitCallback(std::move(read));
    if (emit.isDone()) co_return;
    if (!articles) {
      emit(state().copyWith(false, std::nullopt, articles.error()));
      co_return;
    }
    emit(state().copyWith(false, std::move(*articles)));
  });
  return awaitLaunchedWork(done);
}

}  // namespace grv
