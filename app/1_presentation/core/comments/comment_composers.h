#pragma once
// The two small comment editors. showReplyComposer opens a bottom sheet in which the user writes
// a reply to a comment or review; AddCommentDialog edits an existing comment's text and photo.
// Both hand their result to CommentBloc as an event and close at once; storing and the outcome
// message are the holder's. A guest is asked to register ("tGUEST_REGISTER_TO_COMMENT") and
// sends nothing.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/core/images/picked_photo.h"
#include "app/3_domain/entities/plant_rating.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace grv {

class CommentBloc;

struct ComposerDeps {
  std::shared_ptr<CommentBloc> comments;
  std::function<bool()> isGuest;                         // empty: the session's user is no guest
  std::function<std::optional<std::string>()> viewerId;  // empty or none: signed out
  std::function<QString(const std::string& path)> imageUrl;  // a stored photo's address (empty: the path)
};

// The reply sheet's panel ("comment.replyComposer"), or nullptr when nothing opened (no plant
// id, logged as a warning; no overlay host). Its start text is "@" + mention + " " when a
// mention is given.
QWidget* showReplyComposer(QWidget* context, ComposerDeps deps, std::optional<std::int64_t> plantId,
                           QString titleName, std::int64_t parentCommentId, std::optional<QString> mention = std::nullopt);

// The edit dialog of a comment ("comment.editDialog"); open() shows it on the context's overlay
// host. A picked photo's temporary file is deleted when it is replaced, dropped or the dialog
// closes without saving.
class AddCommentDialog : public QWidget {
 public:
  AddCommentDialog(QString plantId, Comment comment, ComposerDeps deps, QWidget* parent = nullptr);
  ~AddCommentDialog() override;

  static AddCommentDialog* open(QWidget* context, QString plantId, Comment comment, ComposerDeps deps);
  // Validates and, when valid, sends UpdateComment and closes. False when it did not send.
  bool save();
  QString validationMessage() const;

 private:
  void render();
  void pickImage();
  void dropPickedPhoto();
  void closeSelf();

  QString plantId_;
  Comment comment_;
  ComposerDeps deps_;
  QString text_;
  bool saving_ = false;
  bool picking_ = false;
  std::optional<PickedPhoto> picked_;
  std::optional<std::string> storedPath_;
  bool removeStored_ = false;
  QPlainTextEdit* field_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* storedImage_ = nullptr;
  QWidget* pickedImage_ = nullptr;
  QPushButton* photoButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace grv
