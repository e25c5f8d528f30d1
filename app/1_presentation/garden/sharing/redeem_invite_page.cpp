#include "app/1_presentation/garden/sharing/redeem_invite_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/core/widgets/busy_ring.h"
#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/page_bar.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"
#include "app/core/supabase_client.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/time/date_time.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

std::optional<std::string> redeemText(const Json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<DateTime> redeemExpiry(const Json& row) {
  auto text = redeemText(row, "expires_at");
  return text ? DateTime::parse(*text) : std::nullopt;
}

QLabel* redeemChip(const QString& text, const QString& id, QWidget* parent) {
  auto* chip = new QLabel(text, parent);
  chip->setProperty("variant", QStringLiteral("chip"));
  chip->setStyleSheet(QStringLiteral("border: 1px solid palette(mid); border-radius: 10px; padding: 3px 8px;"));
  ui::setSemanticsLabel(chip, id, text, false);
  return chip;
}

}  // namespace

std::optional<std::string> inviteRefusalMessageKey(const std::string& errorText) {
  std::optional<std::string> key;
  if (errorText.find("expired") != std::string::npos) key = "tINVITE_EXPIRED";
  if (errorText.find("already used") != std::string::npos) key = "tINVITE_ALREADY_USED";
  if (errorText.find("own invite") != std::string::npos) key = "tCANNOT_ACCEPT_OWN_INVITE";
  return key;
}

RedeemInvitePage::RedeemInvitePage(std::shared_ptr<BackendClient> client, QWidget* parent)
    : QWidget(parent), client_(client ? std::move(client) : supabaseClient()) {
  ui::setSemanticsId(this, QStringLiteral("redeem.page"), false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageBarSpec bar;
  bar.id = QStringLiteral("redeem");
  bar.title = qtr("tREDEEM_INVITE");
  bar.onBack = [this] { static_cast<void>(routerOf(this).pop()); };
  layout->addWidget(makePageBar(this, bar));

  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  auto* hint = new QLabel(qtr("tREDEEM_INVITE_HINT"), body);
  hint->setWordWrap(true);
  column->addWidget(hint);

  auto* row = new QHBoxLayout();
  auto* field = new QVBoxLayout();
  code_ = new QLineEdit(body);
  code_->setPlaceholderText(qtr("tINVITE_CODE"));
  ui::setSemanticsLabel(code_, QStringLiteral("redeem.code"), qtr("tINVITE_CODE"), false);
  field->addWidget(code_);
  error_ = new QLabel(body);
  error_->setObjectName(QStringLiteral("redeem.codeError"));
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::cssColor(ui::currentTheme().colors.error)));
  error_->hide();
  field->addWidget(error_);
  row->addLayout(field, 1);
  auto* searchButton = new QToolButton(body);
  searchButton->setText(QStringLiteral("🔍"));
  searchButton->setToolTip(qtr("tSEARCH"));
  ui::setSemanticsLabel(searchButton, QStringLiteral("redeem.search"), qtr("tSEARCH"));
  search_ = searchButton;
  row->addWidget(search_, 0, Qt::AlignTop);
  searchRing_ = new BusyRing(scheduler(), 20, ui::currentTheme().colors.primary, 2, body);
  searchRing_->hide();
  row->addWidget(searchRing_, 0, Qt::AlignTop);
  column->addLayout(row);

  card_ = new QWidget(body);
  card_->setObjectName(QStringLiteral("redeem.card"));
  card_->hide();
  column->addWidget(card_);
  column->addStretch(1);
  layout->addWidget(body, 1);

  connect(search_, &QAbstractButton::clicked, this, [this] { search(); });
  connect(code_, &QLineEdit::returnPressed, this, [this] { search(); });
}

bool RedeemInvitePage::stillShown() const {
  Router* router = hostRouterOf(this);
  return !router || router->holds(this);
}

void RedeemInvitePage::setSearching(bool on) {
  searching_ = on;
  search_->setEnabled(!on);
  searchRing_->setVisible(on);
}

void RedeemInvitePage::setAccepting(bool on) {
  accepting_ = on;
  if (accept_) accept_->setEnabled(!on && !expired() && !used());
}

bool RedeemInvitePage::expired() const {
  if (!invite_) return false;
  auto expiry = redeemExpiry(*invite_);
  return !expiry || expiry->microsecondsSinceEpoch() < DateTime::now().microsecondsSinceEpoch();
}

bool RedeemInvitePage::used() const {
  if (!invite_) return false;
  auto it = invite_->find("accepted_at");
  return it != invite_->end() && !it->is_null();
}

void RedeemInvitePage::search() {
  const std::string code = code_->text().trimmed().toStdString();
  if (code.empty()) return;
  setSearching(true);
  error_->clear();
  error_->hide();
  invite_.reset();
  showInvite();
  QPointer<RedeemInvitePage> self(this);
  auto client = client_;
  spawnFn([self, client, code]() -> Task<void> {
    std::optional<Json> found;
    if (client) found = co_await GardenInviteRepo::findByCode(client, code);
    if (!self || !self->stillShown()) co_return;
    self->setSearching(false);
    self->invite_ = std::move(found);
    if (!self->invite_) {
      self->error_->setText(qtr("tINVITE_NOT_FOUND"));
      self->error_->show();
    }
    self->showInvite();
  });
}

void RedeemInvitePage::showInvite() {
  // The card is made anew for each invite shown.
  for (QObject* child : card_->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) w->deleteLater();
  }
  delete card_->layout();
  accept_ = nullptr;
  if (!invite_) {
    card_->hide();
    return;
  }
  const Json& row = *invite_;
  auto* column = new QVBoxLayout(card_);
  auto* head = new QHBoxLayout();
  head->addWidget(new QLabel(QStringLiteral("🏡"), card_));
  auto* texts = new QVBoxLayout();
  auto* name = new QLabel(QString::fromStdString(redeemText(row, "garden_name").value_or("—")), card_);
  name->setStyleSheet(QStringLiteral("font-weight: bold;"));
  ui::setSemanticsLabel(name, QStringLiteral("redeem.gardenName"), name->text(), false);
  texts->addWidget(name);
  const std::string inviter = redeemText(row, "inviter_name").value_or(grv::tr("tAPP_USER"));
  auto* by = new QLabel(qtr("tINVITED_BY_X", {{"name", inviter}}), card_);
  ui::setSemanticsLabel(by, QStringLiteral("redeem.invitedBy"), by->text(), false);
  texts->addWidget(by);
  head->addLayout(texts, 1);
  column->addLayout(head);

  auto* chips = new QHBoxLayout();
  const std::string role = redeemText(row, "role").value_or("");
  chips->addWidget(redeemChip(QStringLiteral("🪪 ") + qtr("tROLE_" + role), QStringLiteral("redeem.role"), card_));
  const auto expiry = redeemExpiry(row);
  const std::string date = expiry ? translations().formatDate(expiry->toLocal()).toStdString() : std::string();
  QLabel* validity = expired()
                         ? redeemChip(QStringLiteral("<span style='color:#fb8c00'>⚠</span> ") + qtr("tEXPIRED_X", {{"date", date}}),
                                      QStringLiteral("redeem.expired"), card_)
                         : redeemChip(QStringLiteral("📅 ") + qtr("tVALID_UNTIL_X", {{"date", date}}),
                                      QStringLiteral("redeem.validUntil"), card_);
  chips->addWidget(validity);
  chips->addStretch(1);
  column->addLayout(chips);
  if (used()) {
    auto* usedLine = new QLabel(qtr("tINVITE_ALREADY_USED"), card_);
    usedLine->setStyleSheet(QStringLiteral("color: %1;").arg(ui::cssColor(ui::currentTheme().colors.error)));
    ui::setSemanticsLabel(usedLine, QStringLiteral("redeem.used"), usedLine->text(), false);
    column->addWidget(usedLine);
  }
  auto* acceptButton = new QPushButton(QStringLiteral("✓ ") + qtr("tACCEPT_INVITE"), card_);
  ui::setSemanticsLabel(acceptButton, QStringLiteral("redeem.accept"), qtr("tACCEPT_INVITE"));
  accept_ = acceptButton;
  connect(accept_, &QAbstractButton::clicked, this, [this] { accept(); });
  column->addWidget(accept_);
  setAccepting(accepting_);
  card_->show();
}

void RedeemInvitePage::accept() {
  if (!invite_ || accepting_ || expired() || used()) return;
  setAccepting(true);
  const std::string code = code_->text().trimmed().toStdString();
  QPointer<RedeemInvitePage> self(this);
  auto client = client_;
  spawnFn([self, client, code]() -> Task<void> {
    std::optional<std::pair<std::int64_t, std::string>> granted;
    std::string failure;
    try {
      if (!client) throw std::logic_error("no backend client");
      granted = co_await GardenInviteRepo::accept(client, code);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (!granted) logger().error("accept invite failed", failure);
    if (!self || !self->stillShown()) co_return;
    self->setAccepting(false);
    if (granted) {
      if (auto* host = ui::OverlayHost::of(self)) host->showSnackbar(qtr("tINVITE_ACCEPTED"));
      const bool owner = granted->second == "owner";
      static_cast<void>(routerOf(self).replace(GardenDetailRoute(granted->first, owner)));
      co_return;
    }
    if (auto key = inviteRefusalMessageKey(failure)) {
      if (auto* host = ui::OverlayHost::of(self)) host->showSnackbar(qtr(*key));
    } else {
      FriendlyError::show(self, qtr("tERROR_ACCEPTING_INVITE"), failure);
    }
  });
}

}  // namespace grv
