// Registrations of plant comments: the comment and like stores, CommentLikesCubit (one per
// process, made on first use) and CommentBloc (one per request).
#include <memory>
#include <optional>
#include <string>

#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/comments/comment_likes_cubit.h"
#include "app/2_application/core/achievements_badge_bump.h"
#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/repositories/comment_repository_impl.h"
#include "app/4_infrastructure/services/activity_service.h"
#include "app/injection_parts.h"
#include "platform/async/task.h"
#include "platform/backend/backend_client.h"
#include "platform/i18n/translations.h"

namespace grv {

void registerCommentState(ServiceLocator& locator) {
  ServiceLocator* self = &locator;
  locator.registerLazySingleton<CommentRepository>([self] {
    std::shared_ptr<UserCubit> user = self->isRegistered<UserCubit>() ? self->get<UserCubit>() : nullptr;
    std::function<bool()> isAdmin = [user] { return user && user->state().user && user->state().user->role == "admin"; };
    auto source = std::make_shared<CommentSupabaseDataSource>(self->get<BackendClient>(), user, std::move(isAdmin));
    return std::make_shared<CommentRepositorySupabaseImpl>(std::move(source));
  });
  locator.registerLazySingleton<CommentLikeRepository>(
      [self] { return std::make_shared<CommentLikeRepositorySupabaseImpl>(self->get<BackendClient>()); });
  locator.registerLazySingleton<CommentLikesCubit>([self] {
    return std::make_shared<CommentLikesCubit>(self->get<CommentLikeRepository>(), self->get<CurrentUserId>());
  });
  locator.registerFactory<CommentBloc>([self] {
    CommentBlocHooks hooks;
    if (self->isRegistered<ActivityService>()) {
      auto service = self->get<ActivityService>();
      hooks.recordActivity = [service](std::string activity, std::optional<std::string> reference) {
        spawnFn([service, activity = std::move(activity), reference = std::move(reference)]() -> Task<void> {
          (void)co_await service->log(activity, reference);
        });
      };
    }
    hooks.bumpAchievementsBadge = [self] { bumpAchievementsBadge(*self); };
    hooks.translate = [](const std::string& key) { return tr(key); };
    auto snackbars = self->isRegistered<SnackbarMessengerCubit>() ? self->get<SnackbarMessengerCubit>() : nullptr;
    return std::make_shared<CommentBloc>(self->get<CommentRepository>(), std::move(snackbars), std::move(hooks));
  });
}

}  // namespace grv
