#include "app/1_presentation/core/widgets/sync_status_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "app/1_presentation/core/widgets/confirm_delete_dialog.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/services/connectivity_service.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

const QColor kSyncGrey500(0x9E, 0x9E, 0x9E);
const QColor kSyncBlue600(0x1E, 0x88, 0xE5);
const QColor kSyncOrange700(0xF5, 0x7C, 0x00);
const QColor kSyncGreen600(0x43, 0xA0, 0x47);
constexpr int kSyncButtonSize = 40;
constexpr auto kSyncSpinTick = std::chrono::milliseconds(50);
constexpr double kSyncTurnMs = 2000;

TranslationArgs syncCountArgs(std::int64_t pending) { return {{"count", std::to_string(pending)}}; }
QString syncText(const QString& key, std::int64_t pending) { return qtr(key.toStdString(), syncCountArgs(pending)); }

QColor syncTertiary() {
  const auto& colors = ui::currentTheme().colors;
  return colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
}
QColor syncOnTertiary() {
  const auto& colors = ui::currentTheme().colors;
  return colors.tertiary.isValid() ? colors.onTertiary : colors.onSecondary;
}

}  // namespace

SyncCloudLook syncCloudLook(bool online, SyncStatus status, std::int64_t pending) {
  SyncCloudLook look;
  if (!online) {
    look.icon = SyncCloudLook::Icon::cloudOff;
    look.color = kSyncGrey500;
    look.tooltipKey = "tSYNC_OFFLINE";
  } else if (status == SyncStatus::syncing) {
    look.icon = SyncCloudLook::Icon::cloudSync;
    look.color = kSyncBlue600;
    look.tooltipKey = "tSYNC_RUNNING";
  } else if (status == SyncStatus::error) {
    look.icon = SyncCloudLook::Icon::cloudOutline;
    look.color = kSyncOrange700;
    look.tooltipKey = "tSYNC_ERROR";
  } else if (pending < 1) {
    look.icon = SyncCloudLook::Icon::cloudDone;
    look.color = kSyncGreen600;
    look.tooltipKey = "tSYNC_UP_TO_DATE";
  } else {
    look.icon = SyncCloudLook::Icon::cloudUpload;
    look.tooltipKey = "tSYNC_PENDING";
  }
  look.spinning = status == SyncStatus::syncing;
  if (pending != 0) look.badge = pending < 100 ? QString::number(pending) : QStringLiteral("99+");
  return look;
}

SyncSheetContent syncSheetContent(bool online, SyncStatus status, std::int64_t pending) {
  SyncSheetContent content;
  if (!online) {
    content.titleKey = "tSYNC_OFFLINE";
    content.descriptionKey = pending >= 1 ? "tSYNC_OFFLINE_WITH_QUEUE" : "tSYNC_OFFLINE_DESC";
  } else if (status == SyncStatus::syncing) {
    content.titleKey = "tSYNC_RUNNING";
    content.descriptionKey = "tSYNC_RUNNING_DESC";
  } else if (status == SyncStatus::error) {
    content.titleKey = "tSYNC_ERROR";
    content.descriptionKey = "tSYNC_ERROR_DESC";
  } else if (pending < 1) {
    content.titleKey = "tSYNC_UP_TO_DATE";
    content.descriptionKey = "tSYNC_UP_TO_DATE_DESC";
  } else {
    content.titleKey = "tSYNC_PENDING";
    content.descriptionKey = "tSYNC_PENDING_DESC";
  }
  content.syncNow = online && pending > 0 && status != SyncStatus::syncing;
  content.discard = pending > 0;
  return content;
}

SyncOperationLabel syncOperationLabel(const std::string& typeName) {
  static const std::map<std::string, SyncOperationLabel> kLabels = {
      {"updateHighscore", {"tSYNC_OP_HIGHSCORE", "🏆"}},
      {"addNote", {"tSYNC_OP_NOTE_ADD", "🗒"}},
      {"updateNote", {"tSYNC_OP_NOTE_EDIT", "🗒"}},
      {"deleteNote", {"tSYNC_OP_NOTE_DELETE", "🗒"}},
      {"addNotePhoto", {"tSYNC_OP_NOTE_PHOTO", "🗒"}},
      {"createGarden", {"tSYNC_OP_GARDEN_CREATE", "🏡"}},
      {"updateGarden", {"tSYNC_OP_GARDEN_EDIT", "🏡"}},
      {"removeGarden", {"tSYNC_OP_GARDEN_DELETE", "🏡"}},
      {"addGardenPlant", {"tSYNC_OP_PLANT_ADD", "🌼"}},
      {"editGardenPlant", {"tSYNC_OP_PLANT_EDIT", "🌼"}},
      {"removeGardenPlant", {"tSYNC_OP_PLANT_REMOVE", "🌼"}},
  };
  auto it = kLabels.find(typeName);
  return it == kLabels.end() ? SyncOperationLabel{"tSYNC_OP_GENERIC", "🔄"} : it->second;
}

void paintSyncCloud(QPainter& painter, const QRectF& box, SyncCloudLook::Icon icon, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(box.width(), box.height());
  const QPointF o(box.center().x() - s / 2, box.center().y() - s / 2);
  auto at = [&](double x, double y) { return o + QPointF(x * s, y * s); };
  QPainterPath cloud;
  cloud.addEllipse(QRectF(at(0.10, 0.42), QSizeF(0.34 * s, 0.34 * s)));
  cloud.addEllipse(QRectF(at(0.28, 0.22), QSizeF(0.44 * s, 0.44 * s)));
  cloud.addEllipse(QRectF(at(0.56, 0.38), QSizeF(0.34 * s, 0.34 * s)));
  cloud.addRect(QRectF(at(0.27, 0.52), QSizeF(0.46 * s, 0.24 * s)));
  cloud = cloud.simplified();
  const double stroke = std::max(1.5, s * 0.08);
  QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  const bool filled = icon == SyncCloudLook::Icon::cloudDone || icon == SyncCloudLook::Icon::cloudSync ||
                      icon == SyncCloudLook::Icon::cloudOff;
  if (filled) {
    painter.fillPath(cloud, color);
  } else {
    painter.setPen(pen);
    painter.drawPath(cloud);
  }
  QPen mark(filled ? QColor(Qt::white) : color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(mark);
  painter.setBrush(Qt::NoBrush);
  switch (icon) {
    case SyncCloudLook::Icon::cloudDone: {
      QPolygonF tick;
      tick << at(0.38, 0.55) << at(0.47, 0.64) << at(0.64, 0.46);
      painter.drawPolyline(tick);
      break;
    }
    case SyncCloudLook::Icon::cloudUpload:
      painter.drawLine(at(0.50, 0.66), at(0.50, 0.44));
      painter.drawPolyline(QPolygonF() << at(0.41, 0.52) << at(0.50, 0.43) << at(0.59, 0.52));
      break;
    case SyncCloudLook::Icon::cloudSync: {
      const QRectF ring(at(0.38, 0.41), QSizeF(0.24 * s, 0.24 * s));
      painter.drawArc(ring, 30 * 16, 150 * 16);
      painter.drawArc(ring, 210 * 16, 150 * 16);
      break;
    }
    case SyncCloudLook::Icon::cloudOff:
      painter.setPen(QPen(color.darker(160), stroke, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(at(0.14, 0.18), at(0.86, 0.86));
      break;
    case SyncCloudLook::Icon::cloudOutline:
      break;
  }
  painter.restore();
}

// ---- the status sheet ----

namespace {

class SyncStatusSheet : public QFrame {
 public:
  SyncStatusSheet(QPointer<SyncStatusIcon> opener, SyncStatusIcon::Sources sources, bool online, SyncStatus status,
                  std::int64_t pending)
      : opener_(std::move(opener)), sources_(std::move(sources)), pending_(pending) {
    setProperty("role", "card");
    setObjectName("sync.sheet");
    setStyleSheet("#sync\\.sheet { border-top-left-radius: 24px; border-top-right-radius: 24px; }");
    const SyncSheetContent content = syncSheetContent(online, status, pending);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(0);
    auto* title = new QLabel(syncText(content.titleKey, pending), this);
    title->setProperty("textRole", "titleLarge");
    title->setWordWrap(true);
    ui::setSemanticsLabel(title, "sync.sheet.title", title->text(), false);
    layout->addWidget(title);
    layout->addSpacing(8);
    auto* description = new QLabel(syncText(content.descriptionKey, pending), this);
    description->setProperty("textRole", "bodyMedium");
    description->setWordWrap(true);
    ui::setSemanticsLabel(description, "sync.sheet.description", description->text(), false);
    layout->addWidget(description);

    queue_ = new QWidget(this);
    queueLayout_ = new QVBoxLayout(queue_);
    queueLayout_->setContentsMargins(0, 0, 0, 0);
    queueLayout_->setSpacing(0);
    queue_->hide();
    layout->addWidget(queue_);

    layout->addSpacing(24);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* refresh = addButton(buttons, "sync.sheet.refresh", "tREFRESH", "outlined");
    connect(refresh, &QPushButton::clicked, this, [this] { refreshNow(); });
    if (content.syncNow) {
      auto* syncButton = addButton(buttons, "sync.sheet.syncNow", "tSYNC_NOW", "");
      connect(syncButton, &QPushButton::clicked, this, [this] { syncNow(); });
    }
    if (content.discard) {
      auto* discardButton = addButton(buttons, "sync.sheet.discard", "tDISCARD_QUEUE", "text");
      connect(discardButton, &QPushButton::clicked, this, [this] { discardQueue(); });
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    reloadQueue();
  }

 private:
  QPushButton* addButton(QHBoxLayout* row, const QString& id, const char* key, const char* variant) {
    auto* button = new QPushButton(qtr(key), this);
    if (*variant) button->setProperty("variant", variant);
    ui::setSemanticsLabel(button, id, button->text());
    row->addWidget(button);
    return button;
  }

  bool close() {
    auto* host = ui::OverlayHost::of(this);
    return host && host->isTopModal(this) && host->closeModal(this);
  }

  // Reads the queue again and lists it (nothing while reading or when it is empty).
  void reloadQueue() {
    QPointer<SyncStatusSheet> self = this;
    auto outbox = sources_.outbox;
    if (!outbox) return;
    spawnFn([self, outbox]() -> Task<void> {
      auto items = co_await outbox->listQueued();
      if (!self) co_return;
      if (!items) {
        logger().error("SyncStatusIcon: reading the queue failed", items.error().toString());
        co_return;
      }
      self->showQueue(*items);
    });
  }

  void showQueue(const std::vector<QueuedWrite>& items) {
    while (QLayoutItem* item = queueLayout_->takeAt(0)) {
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    queue_->setVisible(!items.empty());
    if (items.empty()) return;
    queueLayout_->addSpacing(16);
    auto* heading = new QLabel(qtr("tSYNC_QUEUE_ITEMS"), queue_);
    heading->setProperty("textRole", "titleSmall");
    ui::setSemanticsLabel(heading, "sync.sheet.queueTitle", heading->text(), false);
    queueLayout_->addWidget(heading);
    queueLayout_->addSpacing(4);
    auto* scroll = new QScrollArea(queue_);
    scroll->setObjectName("sync.sheet.queue");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(260);
    scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    bool first = true;
    for (const QueuedWrite& item : items) {
      if (!first) {
        auto* divider = new QFrame(list);
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        rows->addWidget(divider);
      }
      first = false;
      rows->addWidget(queueRow(list, item));
    }
    scroll->setWidget(list);
    queueLayout_->addWidget(scroll);
  }

  QWidget* queueRow(QWidget* parent, const QueuedWrite& item) {
    const SyncOperationLabel label = syncOperationLabel(item.opType);
    const QString id = "sync.sheet.item." + QString::number(item.id);
    auto* row = new QWidget(parent);
    row->setObjectName(id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 0, 4);
    auto* icon = new QLabel(label.symbol, row);
    icon->setFixedWidth(28);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(qtr(label.labelKey.toStdString()), row);
    ui::setSemanticsLabel(name, id + ".label", name->text(), false);
    texts->addWidget(name);
    // Why a row waits: it cannot be read, no known user queued it, or its last attempt failed.
    const char* noteKey = !item.readable ? "tSYNC_ITEM_UNREADABLE"
                          : item.held    ? "tSYNC_ITEM_HELD"
                          : item.lastError ? "tSYNC_ITEM_FAILED"
                                           : nullptr;
    if (noteKey) {
      auto* note = new QLabel(qtr(noteKey), row);
      note->setWordWrap(true);
      note->setStyleSheet("color: " + kSyncOrange700.name() + "; font-size: 12px;");
      const QString noteId = !item.readable ? ".unreadable" : item.held ? ".held" : ".failed";
      ui::setSemanticsLabel(note, id + noteId, note->text(), false);
      texts->addWidget(note);
    }
    line->addLayout(texts, 1);
    auto* remove = new QPushButton(QStringLiteral("✕"), row);
    remove->setProperty("variant", "text");
    remove->setToolTip(qtr("tSYNC_REMOVE_ITEM"));
    ui::setSemanticsLabel(remove, id + ".remove", remove->toolTip());
    remove->setFixedSize(32, 32);
    const std::int64_t rowId = item.id;
    connect(remove, &QPushButton::clicked, this, [this, rowId] { removeItem(rowId); });
    line->addWidget(remove);
    return row;
  }

  void removeItem(std::int64_t id) {
    QPointer<SyncStatusSheet> self = this;
    auto outbox = sources_.outbox;
    spawnFn([self, outbox, id]() -> Task<void> {
      auto removed = co_await outbox->remove(id);
      if (!removed) logger().error("SyncStatusIcon: removing a queued write failed", removed.error().toString());
      if (self) self->reloadQueue();
    });
  }

  void refreshNow() {
    close();
    auto service = sources_.service;
    QPointer<SyncStatusIcon> opener = opener_;
    if (!service) return;
    spawnFn([service, opener]() -> Task<void> {
      const bool online = co_await service->probe();
      if (!opener) co_return;
      if (auto* host = ui::OverlayHost::of(opener))
        host->showSnackbar(qtr(online ? "tREFRESHED" : "tSYNC_OFFLINE_DESC"), std::chrono::seconds(2));
    });
  }

  void syncNow() {
    close();
    auto replayer = sources_.replayer;
    if (!replayer) return;
    // A failing replay shows as the error status; nothing more to report here.
    spawnFn([replayer]() -> Task<void> {
      try {
        co_await replayer->processQueue();
      } catch (const std::exception& e) {
        logger().debug(std::string("SyncStatusIcon: sync now: ") + e.what());
      }
    });
  }

  void discardQueue() {
    QPointer<SyncStatusSheet> self = this;
    auto outbox = sources_.outbox;
    const QString title = qtr("tDISCARD_QUEUE");
    const QString message = syncText("tDISCARD_QUEUE_CONFIRM", pending_);
    spawnFn([self, outbox, title, message]() -> Task<void> {
      if (!self || !outbox) co_return;
      const std::optional<bool> confirmed = co_await showConfirmDeleteDialog(self, title, message);
      if (!confirmed.value_or(false)) co_return;
      auto cleared = co_await outbox->clear();
      if (!cleared) logger().error("SyncStatusIcon: discarding the queue failed", cleared.error().toString());
      if (self) self->close();
    });
  }

  QPointer<SyncStatusIcon> opener_;
  SyncStatusIcon::Sources sources_;
  std::int64_t pending_;
  QWidget* queue_ = nullptr;
  QVBoxLayout* queueLayout_ = nullptr;
};

}  // namespace

// ---- the button ----

SyncStatusIcon::Sources SyncStatusIcon::fromLocator(ServiceLocator& locator) {
  Sources sources;
  if (locator.isRegistered<ConnectivityCubit>()) sources.connectivity = locator.get<ConnectivityCubit>();
  if (locator.isRegistered<ConnectivityService>()) sources.service = locator.get<ConnectivityService>();
  if (locator.isRegistered<OutboxRepository>()) sources.outbox = locator.get<OutboxRepository>();
  if (locator.isRegistered<OutboxReplayer>()) sources.replayer = locator.get<OutboxReplayer>();
  return sources;
}

SyncStatusIcon::SyncStatusIcon(QWidget* parent) : SyncStatusIcon(fromLocator(sl()), parent) {}

SyncStatusIcon::SyncStatusIcon(Sources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)), scheduler_(sources_.scheduler ? *sources_.scheduler : scheduler()) {
  setFixedSize(kSyncButtonSize + 8, kSyncButtonSize + 8);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  QPointer<SyncStatusIcon> self = this;
  if (sources_.connectivity) {
    online_ = sources_.connectivity->state().hasInternetAccess;
    onlineSub_ = sources_.connectivity->stream().listen([self](const ConnectivityState& s) {
      if (!self || self->online_ == s.hasInternetAccess) return;
      self->online_ = s.hasInternetAccess;
      self->refreshLook();
    });
  }
  if (sources_.replayer) {
    status_ = static_cast<int>(sources_.replayer->status());
    statusSub_ = sources_.replayer->statusStream().listen([self](const SyncStatus& s) {
      if (!self) return;
      self->status_ = static_cast<int>(s);
      self->refreshLook();
    });
  }
  if (sources_.outbox) {
    countSub_ = sources_.outbox->watchPendingCount().listen(
        [self](const std::int64_t& count) {
          if (!self) return;
          self->pending_ = count;
          self->refreshLook();
        },
        [](std::exception_ptr e) {
          try {
            std::rethrow_exception(e);
          } catch (const std::exception& error) {
            logger().error("SyncStatusIcon: the pending count failed", error.what());
          }
        });
  }
  refreshLook();
}

SyncStatusIcon::~SyncStatusIcon() { spin_.cancel(); }

SyncStatus SyncStatusIcon::status() const { return static_cast<SyncStatus>(status_); }

void SyncStatusIcon::refreshLook() {
  look_ = syncCloudLook(online_, status(), pending_);
  const QString tooltip = syncText(look_.tooltipKey, pending_);
  setToolTip(tooltip);
  ui::setSemanticsLabel(this, "sync.status", tooltip);
  if (look_.spinning && !spin_.isActive()) {
    QPointer<SyncStatusIcon> self = this;
    spin_ = scheduler_.every(kSyncSpinTick, [self] {
      if (!self) return;
      const double step = 360.0 * static_cast<double>(kSyncSpinTick.count()) / kSyncTurnMs;
      self->angle_ = std::fmod(self->angle_ + step, 360.0);
      self->update();
    });
  } else if (!look_.spinning) {
    spin_.cancel();
    angle_ = 0;
  }
  update();
}

void SyncStatusIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (underMouse() || hasFocus()) {
    QColor hover = palette().color(QPalette::WindowText);
    hover.setAlphaF(0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover);
    painter.drawEllipse(QRectF(4, 4, kSyncButtonSize, kSyncButtonSize));
  }
  const QColor color = look_.color.isValid() ? look_.color : syncTertiary();
  const QRectF iconBox(4 + 8, 4 + 8, 24, 24);
  if (look_.spinning && angle_ != 0) {
    painter.save();
    painter.translate(iconBox.center());
    painter.rotate(angle_);
    painter.translate(-iconBox.center());
    paintSyncCloud(painter, iconBox, look_.icon, color);
    painter.restore();
  } else {
    paintSyncCloud(painter, iconBox, look_.icon, color);
  }
  if (!look_.badge.isEmpty()) {
    QFont font = ui::scaledFont(this->font(), 1.0);
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(look_.badge);
    const double w = std::max(18, textWidth + 8);
    const QRectF badge(width() - 4 - w + 6, 4 - 2, w, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(syncTertiary());
    painter.drawRoundedRect(badge, 10, 10);
    painter.setPen(syncOnTertiary());
    painter.drawText(badge, Qt::AlignCenter, look_.badge);
  }
}

void SyncStatusIcon::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openSheet();
  QWidget::mouseReleaseEvent(event);
}

void SyncStatusIcon::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    openSheet();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SyncStatusIcon::openSheet() {
  auto* host = ui::OverlayHost::of(this);
  if (!host) return;
  auto* sheet = new SyncStatusSheet(QPointer<SyncStatusIcon>(this), sources_, online_, status(), pending_);
  ui::ModalOptions options;
  options.bottomSheet = true;
  options.maxWidth = 640;
  options.semanticsId = "sync.sheet";
  host->openModal(sheet, options);
}

}  // namespace grv
