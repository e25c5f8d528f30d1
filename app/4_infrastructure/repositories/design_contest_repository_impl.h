#pragma once
// DesignContestRepositoryImpl: the design contests' remote store (table "design_contests"). Every
// contest it reads is kept for the process, by id, so that callers can look it up without
// waiting; the memory only grows (a contest read again replaces its older copy).
#include <map>
#include <memory>
#include <string>

#include "app/3_domain/repositories/design_contest_repository.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

class DesignContestRepositoryImpl final : public DesignContestRepository {
 public:
  explicit DesignContestRepositoryImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  // The row of "design_contests" with this id (all columns, at most one row); NotFoundFailure
  // when there is none. A row that cannot be read fails like any other error.
  Task<Result<DesignContest, DBFailure>> readContest(std::string contestId);

  void getContest(std::string contestId, Completion<Result<DesignContest, DBFailure>> done) override;
  std::optional<DesignContest> cachedContest(const std::string& contestId) const override;

  // The failure of an operation: reported as "DesignContestRepository.<operation> failed" at error
  // level; a backend refusal naming CONTEST_NOT_OPEN or CONTEST_FROZEN gives that bare code, one
  // naming AUTH_REQUIRED InsufficientPermissions, any other backend error its message; anything
  // else UnexpectedFailure.
  static DBFailure failureOf(std::exception_ptr error, const std::string& operation);

 private:
  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<std::map<std::string, DesignContest>> kept_ = std::make_shared<std::map<std::string, DesignContest>>();
};

}  // namespace grv
