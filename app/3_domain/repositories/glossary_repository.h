#pragma once
// The glossary's articles, read from the backend once and kept for the process.
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/glossary_article.h"
#include "platform/result/result.h"

namespace grv {

using GlossaryResult = Result<std::vector<GlossaryArticle>, DBFailure>;

class GlossaryRepository {
 public:
  virtual ~GlossaryRepository() = default;
  // Every article, by category and then by sort value. The list read first is kept and given
  // again without a query unless `refresh`; a failed read gives the kept list when there is one.
  virtual void all(bool refresh, Completion<GlossaryResult> done) = 0;
};

}  // namespace grv
