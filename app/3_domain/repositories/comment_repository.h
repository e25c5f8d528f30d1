#pragma once
// Plant comments and their likes. CommentRepository reads a plant's top-level comments (ten per
// page, newest first, without reviews and without authors the reader blocked), all its replies
// (oldest first), one user's comments, one comment, the community's recent comments (with a
// copy kept per user on the device) and writes comments and their photos. CommentLikeRepository
// counts the likes of a batch of comments and writes the signed-in user's like.
//
// Both answer through a completion, called once on the loop. A failure of the plant page read
// and of every write is a plain error whose message starts with the operation ("Failed to add
// comment: ..."); the profile and moderation reads give a content::Failure.
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/entities/forum.h"
#include "app/3_domain/entities/plant_rating.h"
#include "platform/result/result.h"

namespace grv {

// A plain failure as the comment stores raise it.
template <class T>
using CommentResult = Result<T, std::exception_ptr>;

class CommentRepository {
 public:
  static constexpr int kPageSize = 10;

  virtual ~CommentRepository() = default;
  // A page of ten top-level comments from `offset`; `limit` does not change the page size.
  virtual void getCommentsByPlantId(std::int64_t plantId, int limit, int offset,
                                    Completion<CommentResult<std::vector<Comment>>> done) = 0;
  // Every reply of the plant (to comments and to reviews); an empty list when the read fails.
  virtual void getRepliesByPlantId(std::int64_t plantId, Completion<std::vector<Comment>> done) = 0;
  virtual void getCommentsByUserId(std::string userId, Completion<Result<std::vector<Comment>, content::Failure>> done) = 0;
  virtual void getCommentById(std::int64_t commentId, Completion<Result<Comment, content::Failure>> done) = 0;
  // Empty without a signed-in user; refreshes the device copy.
  virtual void getRecentComment(int limit, Completion<CommentResult<std::vector<Comment>>> done) = 0;
  // The device copy of the signed-in user's recent comments (empty when none or unreadable).
  virtual void getCachedRecentComment(int limit, Completion<std::vector<Comment>> done) = 0;
  // Stores the comment as the signed-in user's (its user id is ignored).
  virtual void addComment(Comment comment, Completion<CommentResult<Comment>> done) = 0;
  virtual void updateComment(Comment comment, Completion<CommentResult<Comment>> done) = 0;
  virtual void deleteComment(std::int64_t commentId, Completion<CommentResult<bool>> done) = 0;
  // JPEG bytes into the comment photo bucket; the storage path.
  virtual void uploadCommentImage(std::string jpegBytes, Completion<CommentResult<std::string>> done) = 0;
  virtual void deleteCommentImage(std::string path, Completion<CommentResult<bool>> done) = 0;
  // The assistant's answer to a plant question, stored as a comment of the plant.
  virtual void addAiAnswerComment(std::string answer, std::int64_t plantId, std::string question,
                                  Completion<CommentResult<Comment>> done) = 0;
};

using CommentLikeStatsMap = std::map<std::int64_t, CommentLikeStats>;

class CommentLikeRepository {
 public:
  virtual ~CommentLikeRepository() = default;
  // One entry per distinct id: its like count and whether the signed-in user likes it.
  virtual void getStatsForComments(std::vector<std::int64_t> commentIds,
                                   Completion<CommentResult<CommentLikeStatsMap>> done) = 0;
  // An existing like counts as done; both fail without a signed-in user before any request.
  virtual void like(std::int64_t commentId, Completion<std::exception_ptr> done) = 0;
  virtual void unlike(std::int64_t commentId, Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv
