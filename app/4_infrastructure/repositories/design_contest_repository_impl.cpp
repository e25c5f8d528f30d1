#include "app/4_infrastructure/repositories/design_contest_repository_impl.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/backend_error.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

DBFailure DesignContestRepositoryImpl::failureOf(std::exception_ptr error, const std::string& operation) {
  logger().error("DesignContestRepository." + operation + " failed", describeException(error));
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    const std::string& message = e.message();
    if (message.find("CONTEST_NOT_OPEN") != std::string::npos) return DBFailure::unexpectedWithMessage("CONTEST_NOT_OPEN");
    if (message.find("CONTEST_FROZEN") != std::string::npos) return DBFailure::unexpectedWithMessage("CONTEST_FROZEN");
    if (message.find("AUTH_REQUIRED") != std::string::npos) return DBFailure::insufficientPermissions();
    return DBFailure::unexpectedWithMessage(message);
  } catch (...) {
    return DBFailure::unexpected();
  }
}

Task<Result<DesignContest, DBFailure>> DesignContestRepositoryImpl::readContest(std::string contestId) {
  std::exception_ptr failure;
  try {
    const Json row = co_await client_->from("design_contests").select("*").eq("id", contestId).maybeSingle();
    if (!row.is_object()) co_return std::unexpected(DBFailure::notFound("No design contest " + contestId));
    auto contest = DesignContest::fromMap(row);
    if (!contest) throw std::runtime_error("unreadable design contest " + contestId + ": " + contest.error().message());
    (*kept_)[contest->id] = *contest;
    co_return std::move(*contest);
  } catch (...) {
    failure = std::current_exception();
  }
  co_return std::unexpected(failureOf(failure, "getContest"));
}

void DesignContestRepositoryImpl::getContest(std::string contestId, Completion<Result<DesignContest, DBFailure>> done) {
  spawnFn([client = client_, kept = kept_, contestId = std::move(contestId), done = std::move(done)]() -> Task<void> {
    DesignContestRepositoryImpl reader(client);
    reader.kept_ = kept;
    done(co_await reader.readContest(contestId));
  });
}

std::optional<DesignContest> DesignContestRepositoryImpl::cachedContest(const std::string& contestId) const {
  const auto it = kept_->find(contestId);
  if (it == kept_->end()) return std::nullopt;
  return it->second;
}

}  // namespace grv
