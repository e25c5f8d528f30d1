#include "app/1_presentation/core/comments/comment_composers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/2_application/comments/comment_bloc.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

bool composerViewerIsGuest(const ComposerDeps& deps) { return deps.isGuest && deps.isGuest(); }

void composerAskToRegister(QWidget* context) {
  if (auto* host = ui::OverlayHost::of(context)) host->showSnackbar(qtr("tGUEST_REGISTER_TO_COMMENT"));
}

QPushButton* composerButton(QWidget* parent, const QString& id, const QString& label) {
  auto* button = new QPushButton(label, parent);
  ui::setSemanticsLabel(button, id, label);
  return button;
}

}  // namespace

QWidget* showReplyComposer(QWidget* context, ComposerDeps deps, std::optional<std::int64_t> plantId, QString titleName,
                           std::int64_t parentCommentId, std::optional<QString> mention) {
  if (!plantId) {
    logger().warning("Reply composer: the comment has no plant id");
    return nullptr;
  }
  auto* host = ui::OverlayHost::of(context);
  if (!host) return nullptr;
  auto* panel = new QWidget;
  ui::setSemanticsId(panel, QStringLiteral("comment.replyComposer"), false);
  panel->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(16, 16, 16, 16);
  auto* title = new QLabel(QStringLiteral("↩ ") + qtr("tREPLY_TO", {{"0", titleName.toStdString()}}), panel);
  title->setObjectName(QStringLiteral("comment.replyComposer.title"));
  title->setTextFormat(Qt::PlainText);
  column->addWidget(title);
  auto* field = new QPlainTextEdit(panel);
  ui::setSemanticsId(field, QStringLiteral("comment.replyComposer.text"), false);
  field->setPlaceholderText(qtr("tYOUR_REPLY_HINT"));
  field->setMinimumHeight(field->fontMetrics().lineSpacing() * 2 + 16);
  field->setMaximumHeight(field->fontMetrics().lineSpacing() * 4 + 16);
  if (mention) field->setPlainText(QStringLiteral("@") + *mention + QStringLiteral(" "));
  column->addWidget(field);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = composerButton(panel, QStringLiteral("comment.replyComposer.cancel"), qtr("tCANCEL"));
  auto* send = composerButton(panel, QStringLiteral("comment.replyComposer.send"), QStringLiteral("➤ ") + qtr("tSEND"));
  buttons->addWidget(cancel);
  buttons->addWidget(send);
  column->addLayout(buttons);

  QPointer<ui::OverlayHost> hostRef = host;
  QPointer<QWidget> panelRef = panel;
  QObject::connect(cancel, &QPushButton::clicked, panel, [hostRef, panelRef] {
    if (hostRef && panelRef) hostRef->closeModal(panelRef);
  });
  auto sending = std::make_shared<bool>(false);
  const std::int64_t plant = *plantId;
  QObject::connect(send, &QPushButton::clicked, panel, [=] {
    const QString text = field->toPlainText().trimmed();
    if (text.isEmpty() || *sending) return;
    if (composerViewerIsGuest(deps)) {
      composerAskToRegister(panelRef);
      return;
    }
    *sending = true;
    field->setEnabled(false);
    cancel->setEnabled(false);
    send->setEnabled(false);
    if (deps.comments) {
      AddComment event;
      event.content = text.toStdString();
      event.objectType = "plant";
      event.objectId = plant;
      event.plantId = plant;
      event.parentCommentId = parentCommentId;
      deps.comments->add(std::move(event));
    }
    if (hostRef && panelRef) hostRef->closeModal(panelRef);
  });
  ui::ModalOptions options;
  options.bottomSheet = true;
  options.semanticsId = QStringLiteral("comment.replyComposer");
  host->openModal(panel, options);
  field->setFocus();
  return panel;
}

// ---- edit dialog ----

AddCommentDialog::AddCommentDialog(QString plantId, Comment comment, ComposerDeps deps, QWidget* parent)
    : QWidget(parent),
      plantId_(std::move(plantId)),
      comment_(std::move(comment)),
      deps_(std::move(deps)),
      text_(QString::fromStdString(comment_.content)),
      storedPath_(comment_.imagePath) {
  ui::setSemanticsId(this, QStringLiteral("comment.editDialog"), false);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  auto* title = new QLabel(QStringLiteral("Edit Review"), this);
  title->setProperty("textRole", "titleLarge");
  column->addWidget(title);
  column->addWidget(new QLabel(QStringLiteral("Your review"), this));
  field_ = new QPlainTextEdit(text_, this);
  ui::setSemanticsId(field_, QStringLiteral("comment.editDialog.text"), false);
  field_->setMaximumHeight(field_->fontMetrics().lineSpacing() * 5 + 16);
  connect(field_, &QPlainTextEdit::textChanged, this, [this] { text_ = field_->toPlainText(); });
  column->addWidget(field_);
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("comment.editDialog.error"));
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::cssColor(ui::currentTheme().colors.error)));
  error_->hide();
  column->addWidget(error_);

  auto imageRow = [this](const QString& id, const QString& label, std::function<void()> onRemove) {
    auto* row = new QWidget(this);
    row->setObjectName(id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(label, row);
    picture->setMinimumHeight(100);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("border: 1px solid palette(mid); border-radius: 8px;"));
    line->addWidget(picture, 1);
    auto* remove = new QPushButton(QStringLiteral("✕"), row);
    ui::setSemanticsId(remove, id + QStringLiteral(".remove"));
    remove->setStyleSheet(QStringLiteral("color: red;"));
    connect(remove, &QPushButton::clicked, this, std::move(onRemove));
    line->addWidget(remove, 0, Qt::AlignTop);
    return row;
  };
  storedImage_ = imageRow(QStringLiteral("comment.editDialog.storedImage"),
                          !storedPath_        ? QString()
                          : deps_.imageUrl ? deps_.imageUrl(*storedPath_)
                                           : QString::fromStdString(*storedPath_),
                          [this] {
                            removeStored_ = true;
                            render();
                          });
  column->addWidget(storedImage_);
  pickedImage_ = imageRow(QStringLiteral("comment.editDialog.pickedImage"), QStringLiteral("🖼"), [this] {
    dropPickedPhoto();
    render();
  });
  column->addWidget(pickedImage_);
  photoButton_ = new QPushButton(this);
  ui::setSemanticsId(photoButton_, QStringLiteral("comment.editDialog.photo"));
  connect(photoButton_, &QPushButton::clicked, this, [this] { pickImage(); });
  column->addWidget(photoButton_, 0, Qt::AlignLeft);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  cancelButton_ = composerButton(this, QStringLiteral("comment.editDialog.cancel"), QStringLiteral("Cancel"));
  saveButton_ = composerButton(this, QStringLiteral("comment.editDialog.save"), QStringLiteral("Save"));
  connect(cancelButton_, &QPushButton::clicked, this, [this] { closeSelf(); });
  connect(saveButton_, &QPushButton::clicked, this, [this] { (void)save(); });
  actions->addWidget(cancelButton_);
  actions->addWidget(saveButton_);
  column->addLayout(actions);
  render();
}

AddCommentDialog::~AddCommentDialog() { dropPickedPhoto(); }

AddCommentDialog* AddCommentDialog::open(QWidget* context, QString plantId, Comment comment, ComposerDeps deps) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) return nullptr;
  auto* dialog = new AddCommentDialog(std::move(plantId), std::move(comment), std::move(deps));
  ui::ModalOptions options;
  options.semanticsId = QStringLiteral("comment.editDialog");
  host->openModal(dialog, options);
  return dialog;
}

void AddCommentDialog::render() {
  const bool hasStored = storedPath_.has_value() && !removeStored_;
  storedImage_->setVisible(hasStored);
  pickedImage_->setVisible(picked_.has_value());
  photoButton_->setText(QStringLiteral("📷 ") + (picked_ || storedPath_ ? QStringLiteral("Replace Photo")
                                                                         : QStringLiteral("Add Photo")));
  photoButton_->setEnabled(!saving_ && !picking_);
  field_->setEnabled(!saving_);
  cancelButton_->setEnabled(!saving_);
  const auto viewer = deps_.viewerId ? deps_.viewerId() : std::nullopt;
  saveButton_->setEnabled(!saving_ && viewer.has_value());
}

QString AddCommentDialog::validationMessage() const { return error_->isVisible() ? error_->text() : QString(); }

bool AddCommentDialog::save() {
  if (saving_) return false;
  if (composerViewerIsGuest(deps_)) {
    composerAskToRegister(this);
    return false;
  }
  // The stored path counts even when it is marked for removal.
  if (text_.isEmpty() && !picked_ && !storedPath_) {
    error_->setText(QStringLiteral("Please enter a comment or add an image"));
    error_->show();
    return false;
  }
  error_->hide();
  if (!comment_.commentId) return false;
  saving_ = true;
  render();
  if (deps_.comments) {
    UpdateComment event;
    event.commentId = *comment_.commentId;
    event.content = text_.toStdString();
    if (picked_) event.newPhotoBytes = picked_->bytes().toStdString();
    event.removePhoto = removeStored_;
    deps_.comments->add(std::move(event));
  }
  closeSelf();
  return true;
}

void AddCommentDialog::pickImage() {
  if (picking_) return;
  picking_ = true;
  render();
  QPointer<AddCommentDialog> self = this;
  spawnFn([self]() -> Task<void> {
    PickPhotoResult result;
    try {
      result = co_await pickPhoto(self);
    } catch (...) {
      logger().warning("AddCommentDialog: picking image failed");
    }
    if (!self) {
      if (result.photo) co_await result.photo->discard();
      co_return;
    }
    self->picking_ = false;
    if (result.photo) {
      self->dropPickedPhoto();
      self->picked_ = std::move(result.photo);
    }
    self->render();
  });
}

void AddCommentDialog::dropPickedPhoto() {
  if (!picked_) return;
  const PickedPhoto photo = *picked_;
  picked_.reset();
  spawnFn([photo]() -> Task<void> { co_await photo.discard(); });
}

void AddCommentDialog::closeSelf() {
  if (auto* host = ui::OverlayHost::of(this); host && host->isTopModal(this)) {
    host->closeModal(this);
    return;
  }
  if (!saving_) dropPickedPhoto();
}

}  // namespace grv
