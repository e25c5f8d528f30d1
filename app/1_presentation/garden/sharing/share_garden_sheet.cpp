#include "app/1_presentation/garden/sharing/share_garden_sheet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "app/1_presentation/garden/sharing/share_dialog.h"
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"
#include "app/core/supabase_client.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// The sheet's body: the role choice, then the created code.
class ShareGardenSheetBody : public QWidget {
 public:
  ShareGardenSheetBody(int gardenId, std::string gardenName)
      : gardenId_(gardenId), gardenName_(std::move(gardenName)) {
    ui::setSemanticsId(this, QStringLiteral("shareSheet.body"), false);
    setAutoFillBackground(true);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 8, 16, 16);
    auto* handle = new QWidget(this);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(QStringLiteral("background: palette(mid); border-radius: 2px;"));
    column_->addWidget(handle, 0, Qt::AlignHCenter);
    auto* header = new QLabel(QStringLiteral("🔗 ") + qtr("tSHARE_GARDEN_TITLE", {{"garden", gardenName_}}), this);
    header->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    ui::setSemanticsLabel(header, QStringLiteral("shareSheet.title"), header->text(), false);
    column_->addWidget(header);
    content_ = new QWidget(this);
    column_->addWidget(content_);
    showRoleChoice();
  }

  bool generating() const { return generating_; }

 private:
  void clearContent() {
    for (QObject* child : content_->children()) {
      if (auto* w = qobject_cast<QWidget*>(child)) w->deleteLater();
    }
    delete content_->layout();
  }

  void showRoleChoice() {
    clearContent();
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(qtr("tWHICH_ROLE"), content_));
    auto* chips = new QHBoxLayout();
    auto* group = new QButtonGroup(content_);
    for (const char* role : kGardenInviteRoles) {
      auto* chip = new QPushButton(qtr(std::string("tROLE_") + role), content_);
      chip->setCheckable(true);
      chip->setChecked(role_ == role);
      chip->setProperty("variant", QStringLiteral("chip"));
      ui::setSemanticsLabel(chip, QStringLiteral("shareSheet.role.") + QString::fromLatin1(role), chip->text());
      group->addButton(chip);
      const std::string chosen = role;
      connect(chip, &QPushButton::clicked, this, [this, chosen] {
        role_ = chosen;
        hint_->setText(qtr("tROLE_HINT_" + role_));
      });
      chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    hint_ = new QLabel(qtr("tROLE_HINT_" + role_), content_);
    hint_->setWordWrap(true);
    hint_->setObjectName(QStringLiteral("shareSheet.roleHint"));
    column->addWidget(hint_);
    generate_ = new QPushButton(QStringLiteral("▦ ") + qtr("tGENERATE_INVITE_CODE"), content_);
    ui::setSemanticsLabel(generate_, QStringLiteral("shareSheet.generate"), qtr("tGENERATE_INVITE_CODE"));
    generate_->setEnabled(!generating_);
    connect(generate_, &QPushButton::clicked, this, [this] { generate(); });
    column->addWidget(generate_);
  }

  void generate() {
    if (generating_) return;
    generating_ = true;
    generate_->setEnabled(false);
    QPointer<ShareGardenSheetBody> self(this);
    const std::int64_t gardenId = gardenId_;
    const std::string role = role_;
    auto client = supabaseClient();
    spawnFn([self, client, gardenId, role]() -> Task<void> {
      std::optional<Json> invite = co_await GardenInviteRepo::createInvite(client, gardenId, role);
      if (!self) co_return;
      self->generating_ = false;
      if (!invite) {
        self->generate_->setEnabled(true);
        if (auto* host = ui::OverlayHost::of(self)) host->showSnackbar(qtr("tERROR_CREATING_INVITE"));
        co_return;
      }
      self->showCode(*invite);
    });
  }

  void showCode(const Json& invite) {
    auto it = invite.find("invite_code");
    code_ = (it != invite.end() && it->is_string()) ? it->get<std::string>() : std::string();
    clearContent();
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(qtr("tYOUR_INVITE_CODE"), content_));
    auto* box = new QWidget(content_);
    box->setObjectName(QStringLiteral("shareSheet.codeBox"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    QColor container = ui::currentTheme().colors.primary;
    container.setAlpha(40);
    box->setStyleSheet(QStringLiteral("#shareSheet\\.codeBox { background: %1; border-radius: 8px; }").arg(ui::cssColor(container)));
    auto* row = new QHBoxLayout(box);
    auto* code = new QLabel(QString::fromStdString(code_), box);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("Menlo"), QStringLiteral("SF Mono"), QStringLiteral("Courier New"),
                      QStringLiteral("Consolas"), QStringLiteral("Roboto Mono"), QStringLiteral("monospace")});
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    code->setFont(mono);
    ui::setSemanticsLabel(code, QStringLiteral("shareSheet.code"), code->text(), false);
    row->addWidget(code, 1);
    auto* copy = new QToolButton(box);
    copy->setText(QStringLiteral("⧉"));
    copy->setToolTip(qtr("tCOPY"));
    ui::setSemanticsLabel(copy, QStringLiteral("shareSheet.copy"), qtr("tCOPY"));
    const QString text = QString::fromStdString(code_);
    QPointer<ShareGardenSheetBody> self(this);
    connect(copy, &QToolButton::clicked, this, [self, text] {
      QApplication::clipboard()->setText(text);
      if (!self) return;
      if (auto* host = ui::OverlayHost::of(self)) host->showSnackbar(qtr("tCOPIED"));
    });
    row->addWidget(copy);
    column->addWidget(box);
    auto* expiry = new QLabel(qtr("tINVITE_EXPIRES_IN_DAYS", {{"days", "7"}}), content_);
    expiry->setObjectName(QStringLiteral("shareSheet.expiry"));
    column->addWidget(expiry);
    auto* share = new QPushButton(QStringLiteral("⇪ ") + qtr("tSHARE"), content_);
    ui::setSemanticsLabel(share, QStringLiteral("shareSheet.share"), qtr("tSHARE"));
    const QString shareText = qtr("tSHARE_INVITE_TEXT", {{"garden", gardenName_}, {"code", code_}});
    connect(share, &QPushButton::clicked, this, [self, shareText] {
      if (!self) return;
      ShareContent content;
      content.text = shareText;
      spawn(showShareDialog(self, std::move(content)));
    });
    column->addWidget(share);
    auto* done = new QPushButton(qtr("tDONE"), content_);
    done->setProperty("variant", QStringLiteral("text"));
    ui::setSemanticsLabel(done, QStringLiteral("shareSheet.done"), done->text());
    connect(done, &QPushButton::clicked, this, [self] {
      if (!self) return;
      if (auto* host = ui::OverlayHost::of(self)) host->closeModal(self);
    });
    column->addWidget(done);
  }

  int gardenId_;
  std::string gardenName_;
  std::string role_ = "advisor";
  bool generating_ = false;
  std::string code_;
  QVBoxLayout* column_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* hint_ = nullptr;
  QPushButton* generate_ = nullptr;
};

}  // namespace

void ShareGardenSheet::show(QWidget* context, int gardenId, std::string gardenName) {
  auto* host = context ? ui::OverlayHost::of(context) : nullptr;
  if (!host) return;
  ui::ModalOptions options;
  options.bottomSheet = true;
  options.semanticsId = QStringLiteral("shareSheet");
  host->openModal(new ShareGardenSheetBody(gardenId, std::move(gardenName)), options);
}

}  // namespace grv
