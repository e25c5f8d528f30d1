// The comment controls' holders from the view tree that shows them.
#include "app/1_presentation/core/comments/comment_item.h"
#include "app/2_application/user/user_cubit.h"
#include "app/2_application/core/app_scope.h"
#include "app/core/supabase_client.h"
#include "platform/backend/backend_client.h"

namespace grv {

CommentViewDeps CommentViewDeps::fromScope() {
  CommentViewDeps deps;
  if (AppScope* scope = AppScope::current()) {
    deps.comments = scope->commentBloc();
    deps.likes = scope->commentLikesCubit();
    std::shared_ptr<UserCubit> user = scope->userCubit();
    deps.isStaff = [user] { return user && user->state().user && user->state().user->role == "admin"; };
    deps.profiles = scope->userCacheCubit();
  }
  deps.viewerId = []() -> std::optional<std::string> {
    if (const auto user = supabase().auth().currentUser()) return user->id;
    return std::nullopt;
  };
  deps.imageUrl = [](const std::string& path) { return commentImageUrl(path); };
  return deps;
}

}  // namespace grv
