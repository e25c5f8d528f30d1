#pragma once
// The design contests' store: reads a contest and keeps every contest it has read for the
// process, so that callers can look a contest up without waiting.
#include <optional>
#include <string>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/design_contest.h"
#include "platform/result/result.h"

namespace grv {

class DesignContestRepository {
 public:
  virtual ~DesignContestRepository() = default;
  // The contest with this id from the backend, kept once read; NotFoundFailure when there is
  // no such contest (the memory is then left as it was).
  virtual void getContest(std::string contestId, Completion<Result<DesignContest, DBFailure>> done) = 0;
  // The kept contest with this id; none before a read has brought it. Never asks the backend.
  virtual std::optional<DesignContest> cachedContest(const std::string& contestId) const = 0;
};

}  // namespace grv
