#pragma once
// Fakes of the comment stores for the holder and view tests: an in-memory comment store that
// answers at once (and records its calls), and a like store whose writes wait for the test.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/comment_repository.h"

namespace grv::commenttest {

inline std::exception_ptr commentStoreError(const std::string& text) {
  return std::make_exception_ptr(std::runtime_error(text));
}

inline Comment commentFixture(std::int64_t id, std::string author, std::optional<std::int64_t> parent = std::nullopt,
                              std::int64_t plant = 1) {
  Comment c;
  c.commentId = id;
  c.content = "comment " + std::to_string(id);
  c.userId = author;
  c.nickname = author;
  c.createdAt = DateTime::utc(2026, 5, 1, 10, static_cast<int>(id % 60));
  c.objectType = "plant";
  c.objectId = plant;
  c.plantId = plant;
  c.parentCommentId = parent;
  return c;
}

class MemoryCommentStore final : public CommentRepository {
 public:
  std::vector<Comment> top;       // newest first
  std::vector<Comment> replies;   // oldest first
  std::vector<Comment> recent;
  std::vector<Comment> cachedRecent;
  std::vector<std::string> calls;  // "<operation>:<argument>"
  std::int64_t nextId = 1000;
  std::map<std::string, std::exception_ptr> failing;  // operation -> its error

  void getCommentsByPlantId(std::int64_t plantId, int, int offset,
                            Completion<CommentResult<std::vector<Comment>>> done) override {
    calls.push_back("page:" + std::to_string(offset));
    if (auto e = failure("page")) return done(fail(e));
    std::vector<Comment> page;
    for (std::size_t i = static_cast<std::size_t>(offset); i < top.size() && page.size() < 10; ++i)
      if (top[i].plantId == plantId) page.push_back(top[i]);
    done(std::move(page));
  }
  void getRepliesByPlantId(std::int64_t, Completion<std::vector<Comment>> done) override {
    calls.push_back("replies");
    done(replies);
  }
  void getCommentsByUserId(std::string userId, Completion<Result<std::vector<Comment>, content::Failure>> done) override {
    std::vector<Comment> out;
    for (const auto& c : top)
      if (c.userId == userId) out.push_back(c);
    done(std::move(out));
  }
  void getCommentById(std::int64_t, Completion<Result<Comment, content::Failure>> done) override {
    done(fail(content::Failure::server("Comment not found")));
  }
  void getRecentComment(int, Completion<CommentResult<std::vector<Comment>>> done) override {
    calls.push_back("recent");
    if (auto e = failure("recent")) return done(fail(e));
    done(recent);
  }
  void getCachedRecentComment(int, Completion<std::vector<Comment>> done) override {
    calls.push_back("cachedRecent");
    done(cachedRecent);
  }
  void addComment(Comment comment, Completion<CommentResult<Comment>> done) override {
    calls.push_back("add:" + comment.content);
    if (auto e = failure("add")) return done(fail(e));
    comment.commentId = nextId++;
    comment.userId = "me";
    done(std::move(comment));
  }
  void updateComment(Comment comment, Completion<CommentResult<Comment>> done) override {
    calls.push_back("update:" + std::to_string(comment.commentId.value_or(0)));
    if (auto e = failure("update")) return done(fail(e));
    done(std::move(comment));
  }
  void deleteComment(std::int64_t commentId, Completion<CommentResult<bool>> done) override {
    calls.push_back("delete:" + std::to_string(commentId));
    if (auto e = failure("delete")) return done(fail(e));
    done(true);
  }
  void uploadCommentImage(std::string bytes, Completion<CommentResult<std::string>> done) override {
    calls.push_back("upload:" + bytes);
    done("comment-images/" + bytes + ".jpg");
  }
  void deleteCommentImage(std::string path, Completion<CommentResult<bool>> done) override {
    calls.push_back("deleteImage:" + path);
    done(true);
  }
  void addAiAnswerComment(std::string, std::int64_t, std::string, Completion<CommentResult<Comment>> done) override {
    done(fail(commentStoreError("not here")));
  }

 private:
  std::exception_ptr failure(const std::string& op) {
    const auto it = failing.find(op);
    return it == failing.end() ? nullptr : it->second;
  }
};

class WaitingLikeStore final : public CommentLikeRepository {
 public:
  std::vector<std::vector<std::int64_t>> loads;
  std::vector<std::pair<std::string, std::int64_t>> writes;  // ("like" | "unlike", comment)
  std::vector<Completion<std::exception_ptr>> writeAnswers;
  CommentLikeStatsMap stored;  // what a load answers
  std::exception_ptr loadError;

  void getStatsForComments(std::vector<std::int64_t> ids, Completion<CommentResult<CommentLikeStatsMap>> done) override {
    loads.push_back(ids);
    if (loadError) return done(fail(loadError));
    CommentLikeStatsMap out;
    for (auto id : ids) {
      CommentLikeStats s;
      s.commentId = id;
      if (auto it = stored.find(id); it != stored.end()) s = it->second;
      out.emplace(id, s);
    }
    done(std::move(out));
  }
  void like(std::int64_t id, Completion<std::exception_ptr> done) override {
    writes.emplace_back("like", id);
    writeAnswers.push_back(std::move(done));
  }
  void unlike(std::int64_t id, Completion<std::exception_ptr> done) override {
    writes.emplace_back("unlike", id);
    writeAnswers.push_back(std::move(done));
  }
  // Answers the oldest waiting write.
  void answerWrite(std::exception_ptr error = nullptr) {
    auto done = std::move(writeAnswers.front());
    writeAnswers.erase(writeAnswers.begin());
    done(error);
  }
};

class FixedViewer final : public CurrentUserId {
 public:
  std::string id = "me";
  std::string currentUserId() const override { return id; }
};

}  // namespace grv::commenttest
