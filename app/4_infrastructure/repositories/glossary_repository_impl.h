#pragma once
// GlossaryRepositoryImpl: the glossary articles of the backend table "glossary_articles", read
// once and kept in memory for the process (a refresh reads them again and replaces the list).
// A failed read is logged as an error; the kept list is answered when there is one, else a
// DBFailure: unexpectedWithMessage(the backend's message) for an error the backend answered,
// unexpected() for anything else (no connection, a time-out).
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/repositories/glossary_repository.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

class GlossaryRepositoryImpl final : public GlossaryRepository,
                                     public std::enable_shared_from_this<GlossaryRepositoryImpl> {
 public:
  explicit GlossaryRepositoryImpl(std::shared_ptr<BackendClient> backend);

  void all(bool refresh, Completion<GlossaryResult> done) override;
  Task<GlossaryResult> allTask(bool refresh);

 private:
  std::shared_ptr<BackendClient> backend_;
  std::optional<std::vector<GlossaryArticle>> kept_;
};

}  // namespace grv
