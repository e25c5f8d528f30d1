#pragma once
// GlossaryCubit: the glossary page's articles and the search text typed there. One per page;
// the page calls load() right away (again with refresh for pull to refresh).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/3_domain/repositories/glossary_repository.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

// Articles of one category, in the order loaded.
using GlossaryGroup = std::pair<std::string, std::vector<GlossaryArticle>>;

struct GlossaryState {
  bool loading = true;
  std::vector<GlossaryArticle> articles;  // in the order loaded
  std::optional<DBFailure> failure;
  std::string query;

  // Fields not given keep their values, except `failure`, which is none unless given: every
  // change clears an earlier failure unless it sets one.
  GlossaryState copyWith(std::optional<bool> nextLoading = std::nullopt,
                         std::optional<std::vector<GlossaryArticle>> nextArticles = std::nullopt,
                         std::optional<DBFailure> nextFailure = std::nullopt,
                         std::optional<std::string> nextQuery = std::nullopt) const;
  // The articles matching the query in the language (title, summary or slug; an empty query
  // matches all), grouped by category; categories in the order of their first match.
  std::vector<GlossaryGroup> grouped(std::string_view language) const;
  bool operator==(const GlossaryState&) const = default;
};

class GlossaryCubit : public Cubit<GlossaryState> {
 public:
  explicit GlossaryCubit(std::shared_ptr<GlossaryRepository> glossary);
  // Ends when the state is final; refresh asks the backend instead of the kept list.
  Task<void> load(bool refresh = false);
  void search(std::string text);

 private:
  std::shared_ptr<GlossaryRepository> glossary_;
};

}  // namespace grv
