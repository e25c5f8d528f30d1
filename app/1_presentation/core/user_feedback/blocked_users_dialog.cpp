#include "app/1_presentation/core/user_feedback/blocked_users_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/user_feedback/user_feedback_support.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/4_infrastructure/datasources/user_block_supabase_data_source.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

// Cleared when the dialog goes: work that resumes afterwards touches nothing.
struct BlockedUsersDialog::Alive {
  BlockedUsersDialog* dialog = nullptr;
};

BlockedUsersDialog::BlockedUsersDialog(QWidget* parent)
    : QWidget(parent), alive_(std::make_shared<Alive>()), client_(feedbackBackendClient()) {
  alive_->dialog = this;
  if (client_)
    userBlockRepo_ = std::make_shared<UserBlockRepositoryImpl>(std::make_shared<UserBlockSupabaseDataSource>(client_));
  ui::setSemanticsId(this, "blockedUsers.content", false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = new QVBoxLayout;
  layout->addLayout(list_);
  setMinimumWidth(320);
  reload();
}

BlockedUsersDialog::~BlockedUsersDialog() { alive_->dialog = nullptr; }

void BlockedUsersDialog::reload() {
  spawn(load(alive_));
}

Task<void> BlockedUsersDialog::load(std::shared_ptr<Alive> alive) {
  loading_ = true;
  render();
  auto repo = userBlockRepo_;
  auto client = client_;
  std::exception_ptr error;
  std::vector<BlockedUserEntry> entries;
  try {
    if (!repo || !client) throw std::runtime_error("no backend client");
    const std::vector<std::string> ids = co_await repo->getBlockedUserIds();
    if (!ids.empty()) {
      TableQuery q = client->from("users");
      q.select("id, nickname");
      if (ids.size() == 1) {
        q.eq("id", ids.front());
      } else {
        Json list = Json::array();
        for (const auto& id : ids) list.push_back(id);
        q.in("id", std::move(list));
      }
      const Json rows = co_await q.execute();
      for (const Json& row : rows) {
        BlockedUserEntry entry;
        const Json id = row.value("id", Json());
        const Json nickname = row.value("nickname", Json());
        entry.id = id.is_string() ? id.get<std::string>() : toJsonText(id);
        entry.nickname = nickname.is_string() ? QString::fromStdString(nickname.get<std::string>()) : QStringLiteral("Unknown");
        entries.push_back(std::move(entry));
      }
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) logger().error("Error loading blocked users", errorText(error));
  if (!alive->dialog) co_return;
  if (!error) entries_ = std::move(entries);
  loading_ = false;
  render();
}

Task<void> BlockedUsersDialog::unblock(std::shared_ptr<Alive> alive, std::string userId) {
  auto repo = userBlockRepo_;
  std::exception_ptr error;
  try {
    if (!repo) throw std::runtime_error("no backend client");
    co_await repo->unblockUser(userId);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logger().error("Error unblocking user", errorText(error));
    if (alive->dialog)
      if (auto* host = ui::OverlayHost::of(alive->dialog)) host->showSnackbar(qtr("tERROR_UNBLOCKING_USER"));
    co_return;
  }
  if (!alive->dialog) co_return;
  alive->dialog->reload();
  if (auto* host = ui::OverlayHost::of(alive->dialog)) host->showSnackbar(qtr("tUSER_UNBLOCKED"));
}

void BlockedUsersDialog::render() {
  while (QLayoutItem* item = list_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  if (loading_) {
    auto* spinner = new QProgressBar(this);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    ui::setSemanticsId(spinner, "blockedUsers.loading", false);
    list_->addWidget(spinner);
    return;
  }
  if (entries_.empty()) {
    auto* none = new QLabel(qtr("tNO_BLOCKED_USERS"), this);
    none->setAlignment(Qt::AlignCenter);
    ui::setSemanticsLabel(none, "blockedUsers.empty", none->text(), false);
    list_->addWidget(none);
    return;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const BlockedUserEntry& entry = entries_[i];
    if (i > 0) {
      auto* divider = new QFrame(this);
      divider->setFrameShape(QFrame::HLine);
      list_->addWidget(divider);
    }
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto* name = new QLabel(entry.nickname, row);
    ui::setSemanticsLabel(name, QString::fromStdString("blockedUsers.name." + entry.id), entry.nickname, false);
    line->addWidget(name, 1);
    auto* unblockButton = new QPushButton(qtr("tUNBLOCK"), row);
    ui::setSemanticsLabel(unblockButton, QString::fromStdString("blockedUsers.unblock." + entry.id), qtr("tUNBLOCK"));
    QObject::connect(unblockButton, &QPushButton::clicked, this,
                     [this, id = entry.id] { spawn(unblock(alive_, id)); });
    line->addWidget(unblockButton);
    list_->addWidget(row);
  }
}

Task<void> showBlockedUsersDialog(QWidget* context) {
  DialogSpec spec;
  spec.id = "blockedUsers.dialog";
  spec.title = qtr("tBLOCKED_USERS_TITLE");
  spec.actions = {{"blockedUsers.close", qtr("tCLOSE"), DialogAction::Style::text, 0}};
  spec.content = [](QWidget* panel, QVBoxLayout* body) { body->addWidget(new BlockedUsersDialog(panel)); };
  OpenDialog open = openDialog(context, std::move(spec));
  (void)co_await open.answer();
}

}  // namespace grv
