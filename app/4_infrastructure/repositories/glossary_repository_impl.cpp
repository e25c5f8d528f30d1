#include "app/4_infrastructure/repositories/glossary_repository_impl.h"

#include <exception>

#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_error.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kGlossaryColumns = "slug, category, sort, title, summary, body, image_url, image_credit, related";

// An error the backend answered carries its message; no answer at all is the plain failure.
DBFailure glossaryFailureOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    if (e.kind() == BackendException::Kind::service) return DBFailure::unexpectedWithMessage(e.message());
  } catch (...) {
  }
  return DBFailure::unexpected();
}

}  // namespace

GlossaryRepositoryImpl::GlossaryRepositoryImpl(std::shared_ptr<BackendClient> backend) : backend_(std::move(backend)) {}

void GlossaryRepositoryImpl::all(bool refresh, Completion<GlossaryResult> done) {
  spawnFn([self = shared_from_this(), refresh, done = std::move(done)]() -> Task<void> {
    done(co_await self->allTask(refresh));
  });
}

Task<GlossaryResult> GlossaryRepositoryImpl::allTask(bool refresh) {
  auto self = shared_from_this();
  if (kept_ && !refresh) co_return GlossaryResult(*kept_);
  std::exception_ptr error;
  try {
    // Category, then sort value, both descending with rows without a value last.
    Json rows = co_await backend_->from("glossary_articles")
                    .select(kGlossaryColumns)
                    .order("category", /*ascending=*/false, /*nullsFirst=*/false)
                    .order("sort", /*ascending=*/false, /*nullsFirst=*/false)
                    .execute();
    if (!rows.is_array()) throw std::runtime_error("glossary_articles: the answer is not a list");
    std::vector<GlossaryArticle> articles;
    articles.reserve(rows.size());
    for (const Json& row : rows) articles.push_back(GlossaryArticle::fromMap(row));
    kept_ = articles;
    co_return articles;
  } catch (...) {
    error = std::current_exception();
  }
  logger().error("GlossaryRepository.all failed", errorText(error), currentStackTrace());
  if (kept_) co_return GlossaryResult(*kept_);
  co_return fail(glossaryFailureOf(error));
}

}  // namespace grv
