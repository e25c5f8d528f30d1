#pragma once
// The like buttons. LikeButton likes a plant comment, reply or review through CommentLikesCubit
// (disabled with nobody signed in and for the comment's author); GardenLikeButton likes a public
// garden through the process's GardenLikesCubit (disabled with nobody signed in and on the
// user's own garden) and plays showLikeHeartBurst when a like has been stored.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/stream.h"

class QLabel;
class QPushButton;

namespace grv {

class CommentLikesCubit;
class GardenLikesCubit;

class LikeButton : public QWidget {
 public:
  LikeButton(std::shared_ptr<CommentLikesCubit> likes, std::int64_t commentId, std::optional<std::string> authorId,
             QWidget* parent = nullptr);

  QPushButton* button() const { return button_; }

 private:
  void render();

  std::shared_ptr<CommentLikesCubit> likes_;
  std::int64_t commentId_;
  std::optional<std::string> authorId_;
  QPushButton* button_ = nullptr;
  Subscription sub_;
};

class GardenLikeButton : public QWidget {
 public:
  // `likes` empty: the locator's GardenLikesCubit.
  GardenLikeButton(std::int64_t gardenId, std::int64_t likeCount, bool dark = false, double iconSize = 26,
                   double fontSize = 14, std::shared_ptr<GardenLikesCubit> likes = nullptr, QWidget* parent = nullptr);

  QPushButton* button() const { return button_; }

 private:
  void render();
  void onTap();

  std::shared_ptr<GardenLikesCubit> likes_;
  std::int64_t gardenId_;
  std::int64_t likeCount_;
  bool dark_;
  double iconSize_;
  double fontSize_;
  QPushButton* button_ = nullptr;
  Subscription sub_;
};

// Shows a large heart over the window of `context` for 900 ms (bursts may overlap); each is a
// child named "likes.heartBurst" of the context's overlay host, else of its window.
void showLikeHeartBurst(QWidget* context);

}  // namespace grv
