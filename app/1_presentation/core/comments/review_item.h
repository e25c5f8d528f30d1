#pragma once
// ReviewItem: one plant review as a card in the plant's comment list: the author with avatar,
// rank and a "tREVIEW" badge, the three ratings as stars, the text, the photo, and the options
// (edit and delete for the author, report and block for everyone else). Follows the profile
// cache and the user state of the view tree.
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/plant_rating.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"

class QVBoxLayout;

namespace grv {

enum class ReviewMenuEntry { edit, remove, report, block };

// The options menu's entries for a viewer, in order. Only the author edits or deletes a review
// (the review store refuses anyone else, staff too); everyone else may report and block.
std::vector<ReviewMenuEntry> reviewMenuEntries(const std::string& viewerId, const std::optional<std::string>& authorId);
// How many of the nine stars a rating fills: star i (0 to 8) is filled when i < rating.
int filledReviewStars(double rating);
// The rating's whole part followed by "/9".
QString reviewRatingText(double rating);

class ReviewItem : public QWidget {
 public:
  explicit ReviewItem(Review review, QWidget* parent = nullptr);
  ~ReviewItem() override;

  const Review& review() const { return review_; }
  // The author's name as shown: the profile's nickname, else "Unknown".
  QString authorName() const;
  // Where the like button and the replies section of the review go.
  QVBoxLayout* socialArea() const { return social_; }
  // Opens the options menu and carries out the chosen entry.
  Task<void> openMenu();

 private:
  struct Alive;
  void render();
  Task<void> runEntry(ReviewMenuEntry entry);

  Review review_;
  std::shared_ptr<Alive> alive_;
  QWidget* content_ = nullptr;
  QWidget* inner_ = nullptr;
  QVBoxLayout* social_ = nullptr;
  Subscription cacheSub_;
  Subscription userSub_;
  bool askedForProfile_ = false;
};

}  // namespace grv
