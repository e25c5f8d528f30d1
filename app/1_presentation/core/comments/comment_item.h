#pragma once
// The controls of one plant comment inside a comment list: CommentItem (author, AI marker, text,
// image, like button, replies, options menu), CommentRepliesSection (one level of replies, the
// first three until "show all") and its reply items. Viewer rights shape the menus: the author
// and staff (role "admin") edit and delete a comment, others report it and block its author; on
// a reply the author and staff delete, other signed-in viewers report. The backend decides
// whether a change is accepted. Every action that goes on after a wait first checks that its
// item is still shown.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/plant_rating.h"
#include "platform/async/stream.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace grv {

class CommentBloc;
class CommentLikesCubit;
class UserCacheCubit;

// What the comment controls read; fromScope() takes the view tree's holders (AppScope, defined
// with the app's wiring in app/comment_view_scope.cpp).
struct CommentViewDeps {
  std::shared_ptr<CommentBloc> comments;
  std::shared_ptr<CommentLikesCubit> likes;
  std::shared_ptr<UserCacheCubit> profiles;   // authors' records
  std::function<std::optional<std::string>()> viewerId;  // the session's user, none signed out
  std::function<bool()> isStaff;              // the user state's user has the role "admin"
  std::function<QString(const std::string& path)> imageUrl;  // a stored comment photo's address

  static CommentViewDeps fromScope();
  std::optional<std::string> viewer() const { return viewerId ? viewerId() : std::nullopt; }
  bool viewerIsStaff() const;
};

// The public address of a stored comment photo: the backend's public storage address of the
// bucket "comment-image" and the path unchanged.
QString commentImageUrl(const std::string& path);

// The entries of the options menu, in order, as semantics ids ("comment.menu.edit", ".delete",
// ".report", ".block").
std::vector<QString> commentMenuEntries(const Comment& comment, const std::optional<std::string>& viewer, bool staff);
// The reply menu: "reply.menu.delete" for the author and staff, else "reply.menu.report" when
// signed in.
std::vector<QString> replyMenuEntries(const Comment& reply, const std::optional<std::string>& viewer, bool staff);

class CommentItem : public QWidget {
 public:
  CommentItem(Comment comment, CommentViewDeps deps, QWidget* parent = nullptr);

  const Comment& comment() const { return comment_; }
  // Opens the options menu (a bottom sheet on the overlay host).
  void openMenu();

 private:
  void build();
  void runMenuEntry(const QString& id);

  Comment comment_;
  CommentViewDeps deps_;
  QVBoxLayout* column_ = nullptr;
  bool built_ = false;
  Subscription profileSub_;
};

class CommentRepliesSection : public QWidget {
 public:
  CommentRepliesSection(std::int64_t parentId, std::optional<std::int64_t> plantId, QString parentAuthorName,
                        CommentViewDeps deps, QWidget* parent = nullptr);

  bool expanded() const { return expanded_; }
  int shownReplies() const;

 private:
  void render();

  std::int64_t parentId_;
  std::optional<std::int64_t> plantId_;
  QString parentAuthorName_;
  CommentViewDeps deps_;
  bool expanded_ = false;
  std::vector<Comment> replies_;
  QVBoxLayout* list_ = nullptr;
  QWidget* listFrame_ = nullptr;
  QPushButton* showAll_ = nullptr;
  QPushButton* reply_ = nullptr;
  Subscription sub_;
};

}  // namespace grv
