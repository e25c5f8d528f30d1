#pragma once
// The comment stores on the backend: CommentRepositorySupabaseImpl over
// CommentSupabaseDataSource (failure rules of CommentRepository) and
// CommentLikeRepositorySupabaseImpl over "comment_likes" (counted on the device).
#include <memory>

#include "app/3_domain/repositories/comment_repository.h"
#include "app/4_infrastructure/datasources/comment_supabase_data_source.h"

namespace grv {

class BackendClient;

class CommentRepositorySupabaseImpl final : public CommentRepository,
                                            public std::enable_shared_from_this<CommentRepositorySupabaseImpl> {
 public:
  explicit CommentRepositorySupabaseImpl(std::shared_ptr<CommentSupabaseDataSource> source);

  void getCommentsByPlantId(std::int64_t plantId, int limit, int offset,
                            Completion<CommentResult<std::vector<Comment>>> done) override;
  void getRepliesByPlantId(std::int64_t plantId, Completion<std::vector<Comment>> done) override;
  void getCommentsByUserId(std::string userId, Completion<Result<std::vector<Comment>, content::Failure>> done) override;
  void getCommentById(std::int64_t commentId, Completion<Result<Comment, content::Failure>> done) override;
  void getRecentComment(int limit, Completion<CommentResult<std::vector<Comment>>> done) override;
  void getCachedRecentComment(int limit, Completion<std::vector<Comment>> done) override;
  void addComment(Comment comment, Completion<CommentResult<Comment>> done) override;
  void updateComment(Comment comment, Completion<CommentResult<Comment>> done) override;
  void deleteComment(std::int64_t commentId, Completion<CommentResult<bool>> done) override;
  void uploadCommentImage(std::string jpegBytes, Completion<CommentResult<std::string>> done) override;
  void deleteCommentImage(std::string path, Completion<CommentResult<bool>> done) override;
  void addAiAnswerComment(std::string answer, std::int64_t plantId, std::string question,
                          Completion<CommentResult<Comment>> done) override;

 private:
  std::shared_ptr<CommentSupabaseDataSource> source_;
};

class CommentLikeRepositorySupabaseImpl final : public CommentLikeRepository,
                                                public std::enable_shared_from_this<CommentLikeRepositorySupabaseImpl> {
 public:
  explicit CommentLikeRepositorySupabaseImpl(std::shared_ptr<BackendClient> client);

  void getStatsForComments(std::vector<std::int64_t> commentIds,
                           Completion<CommentResult<CommentLikeStatsMap>> done) override;
  void like(std::int64_t commentId, Completion<std::exception_ptr> done) override;
  void unlike(std::int64_t commentId, Completion<std::exception_ptr> done) override;

  Task<CommentLikeStatsMap> stats(std::vector<std::int64_t> commentIds);
  Task<void> likeComment(std::int64_t commentId);
  Task<void> unlikeComment(std::int64_t commentId);

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
