#include "app/1_presentation/core/widgets/offline_prepare_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

const QColor kOfflinePrepareGreen(0x43, 0xA0, 0x47);
const QColor kOfflinePrepareOrange(0xF5, 0x7C, 0x00);
constexpr auto kOfflinePrepareSpinTick = std::chrono::milliseconds(80);

// The circular progress indicator while the photos are counted, turned on the scheduler.
class OfflinePrepareSpinner : public QWidget {
 public:
  OfflinePrepareSpinner(const int* step, QWidget* parent) : QWidget(parent), step_(step) {
    setFixedSize(36, 36);
    setObjectName("offlinePrepare.checking");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::currentTheme().colors.primary, 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(4, 4, 28, 28), -(*step_ % 12) * 30 * 16, 270 * 16);
  }

 private:
  const int* step_;
};

QLabel* offlinePrepareLabel(const QString& id, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  ui::setSemanticsLabel(label, id, text, false);
  return label;
}

QString offlinePrepareText(const char* key, const TranslationArgs& args = {}) { return qtr(key, args); }

}  // namespace

OfflinePrepareDialog::Sources OfflinePrepareDialog::fromLocator(ServiceLocator& locator) {
  Sources sources;
  sources.photos = locator.get<NotePhotoLocalDataSource>();
  ServiceLocator* where = &locator;
  sources.makeService = [where] { return where->get<OfflinePrepareService>(); };
  return sources;
}

OfflinePrepareDialog::OfflinePrepareDialog(std::string gardenId, Sources sources, QWidget* parent)
    : QFrame(parent),
      gardenId_(std::move(gardenId)),
      sources_(std::move(sources)),
      scheduler_(sources_.scheduler ? *sources_.scheduler : scheduler()) {
  setProperty("role", "card");
  setObjectName("offlinePrepare");
  setMaximumWidth(420);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  auto* icon = new QLabel(QStringLiteral("☁"), this);
  icon->setAlignment(Qt::AlignCenter);
  icon->setFont(ui::scaledFont(icon->font(), 2.2));
  icon->setStyleSheet("color: " + ui::cssColor(ui::currentTheme().colors.primary) + ";");
  layout->addWidget(icon);
  auto* title = offlinePrepareLabel("offlinePrepare.title", offlinePrepareText("tPREPARE_OFFLINE_TITLE"), this);
  title->setProperty("textRole", "titleLarge");
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  content_ = new QWidget(this);
  content_->setMaximumWidth(360);
  contentLayout_ = new QVBoxLayout(content_);
  contentLayout_->setContentsMargins(0, 0, 0, 0);
  contentLayout_->setSpacing(0);
  auto* centred = new QHBoxLayout;
  centred->addStretch(0);
  centred->addWidget(content_, 1);
  centred->addStretch(0);
  layout->addLayout(centred);
  actions_ = new QHBoxLayout;
  actions_->addStretch(1);
  layout->addLayout(actions_);
  QPointer<OfflinePrepareDialog> self = this;
  spinner_ = scheduler_.every(kOfflinePrepareSpinTick, [self] {
    if (!self) return;
    ++self->spinnerStep_;
    if (auto* spinner = self->findChild<QWidget*>("offlinePrepare.checking")) spinner->update();
  });
  render();
  checkInitial();
}

OfflinePrepareDialog::~OfflinePrepareDialog() {
  spinner_.cancel();
  subscription_.cancel();
  if (service_) service_->cancel();
}

void OfflinePrepareDialog::checkInitial() {
  QPointer<OfflinePrepareDialog> self = this;
  auto photos = sources_.photos;
  std::int64_t gardenId = 0;
  const auto parsed = std::from_chars(gardenId_.data(), gardenId_.data() + gardenId_.size(), gardenId);
  if (parsed.ec != std::errc() || parsed.ptr != gardenId_.data() + gardenId_.size()) {
    gardenId = 0;
    logger().error("OfflinePrepare error", "not a garden id: " + gardenId_);
  }
  spawnFn([self, photos, gardenId]() -> Task<void> {
    int count = 0;
    if (photos && gardenId != 0) {
      auto rows = co_await photos->rowsNeedingCacheForGarden(gardenId);
      if (rows) count = static_cast<int>(rows->size());
      else logger().error("OfflinePrepare error", rows.error().toString());
    }
    if (!self) co_return;
    self->needed_ = count;
    self->checking_ = false;
    self->spinner_.cancel();
    self->render();
  });
}

void OfflinePrepareDialog::start() {
  if (running_ || !sources_.makeService) return;
  running_ = true;
  service_ = sources_.makeService();
  render();
  QPointer<OfflinePrepareDialog> self = this;
  subscription_ = service_->prepareGarden(gardenId_).listen(
      [self](const OfflinePrepareProgress& p) {
        if (!self) return;
        self->progress_ = p;
        if (p.done + p.failed >= p.total) self->finished_ = true;
        self->render();
      },
      [self](std::exception_ptr e) {
        std::string what = "unknown error";
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& error) {
          what = error.what();
        } catch (...) {
        }
        logger().error("OfflinePrepare error", what);
        if (!self) return;
        self->finished_ = true;
        self->render();
      },
      [self] {
        if (!self) return;
        self->finished_ = true;
        self->render();
      });
}

void OfflinePrepareDialog::closeSelf() {
  subscription_.cancel();
  if (service_) service_->cancel();
  if (auto* host = ui::OverlayHost::of(this); host && host->isTopModal(this)) host->closeModal(this);
}

QPushButton* OfflinePrepareDialog::addAction(const QString& id, const char* key, bool filled) {
  auto* button = new QPushButton(qtr(key), this);
  if (!filled) button->setProperty("variant", "text");
  ui::setSemanticsLabel(button, id, button->text());
  actions_->addWidget(button);
  return button;
}

void OfflinePrepareDialog::render() {
  while (QLayoutItem* item = contentLayout_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  while (actions_->count() > 1) {
    QLayoutItem* item = actions_->takeAt(1);
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  QPointer<OfflinePrepareDialog> self = this;
  auto closeButton = [this, self](const char* key, bool filled) {
    auto* button = addAction(filled ? "offlinePrepare.done" : "offlinePrepare.cancel", key, filled);
    connect(button, &QPushButton::clicked, this, [self] {
      if (self) self->closeSelf();
    });
  };
  if (checking_) {
    contentLayout_->addSpacing(16);
    contentLayout_->addWidget(new OfflinePrepareSpinner(&spinnerStep_, content_), 0, Qt::AlignHCenter);
    contentLayout_->addSpacing(16);
    closeButton("tCANCEL", false);
    return;
  }
  if (!progress_ && needed_ == 0) {
    auto* row = new QWidget(content_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* check = new QLabel(QStringLiteral("✔"), row);
    check->setStyleSheet("color: " + kOfflinePrepareGreen.name() + "; font-size: 20px;");
    line->addWidget(check);
    line->addSpacing(8);
    line->addWidget(offlinePrepareLabel("offlinePrepare.nothing", offlinePrepareText("tPREPARE_OFFLINE_NOTHING"), row), 1);
    contentLayout_->addWidget(row);
    closeButton("tDONE", true);
    return;
  }
  if (!progress_) {
    contentLayout_->addWidget(offlinePrepareLabel("offlinePrepare.body", offlinePrepareText("tPREPARE_OFFLINE_BODY"), content_));
    contentLayout_->addSpacing(12);
    const TranslationArgs args = {{"done", "0"}, {"total", std::to_string(needed_)}, {"size", PhotoStorageService::formatBytes(0)}};
    auto* counts = offlinePrepareLabel("offlinePrepare.progress", offlinePrepareText("tPREPARE_OFFLINE_PROGRESS", args), content_);
    counts->setProperty("textRole", "bodySmall");
    QColor faded = ui::currentTheme().colors.onSurface;
    faded.setAlphaF(0.6);
    counts->setStyleSheet("color: " + ui::cssColor(faded) + ";");
    contentLayout_->addWidget(counts);
    closeButton("tCANCEL", false);
    auto* startButton = addAction("offlinePrepare.start", "tPREPARE_OFFLINE_START", true);
    startButton->setEnabled(!running_);
    connect(startButton, &QPushButton::clicked, this, [self] {
      if (self) self->start();
    });
    return;
  }
  const OfflinePrepareProgress& p = *progress_;
  auto* bar = new QProgressBar(content_);
  bar->setObjectName("offlinePrepare.bar");
  bar->setTextVisible(false);
  bar->setRange(0, 1000);
  const double value = p.total == 0 ? 1.0 : static_cast<double>(p.done + p.failed) / p.total;
  bar->setValue(static_cast<int>(std::clamp(value, 0.0, 1.0) * 1000));
  contentLayout_->addWidget(bar);
  contentLayout_->addSpacing(12);
  const std::string size = PhotoStorageService::formatBytes(p.bytes);
  const TranslationArgs args = {{"done", std::to_string(p.done)}, {"total", std::to_string(p.total)}, {"size", size}};
  contentLayout_->addWidget(offlinePrepareLabel("offlinePrepare.progress", offlinePrepareText("tPREPARE_OFFLINE_PROGRESS", args), content_));
  if (!finished_) {
    closeButton("tCANCEL", false);
    return;
  }
  contentLayout_->addSpacing(8);
  const bool partial = p.failed > 0;
  const TranslationArgs resultArgs = {{"done", std::to_string(p.done)}, {"failed", std::to_string(p.failed)}, {"size", size}};
  auto* result = offlinePrepareLabel(
      "offlinePrepare.result",
      offlinePrepareText(partial ? "tPREPARE_OFFLINE_PARTIAL" : "tPREPARE_OFFLINE_DONE", resultArgs), content_);
  result->setStyleSheet("font-weight: 500; color: " + (partial ? kOfflinePrepareOrange : kOfflinePrepareGreen).name() + ";");
  contentLayout_->addWidget(result);
  closeButton("tDONE", true);
}

Task<void> showOfflinePrepareDialog(QWidget* context, std::string gardenId, OfflinePrepareDialog::Sources sources) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) co_return;
  auto* dialog = new OfflinePrepareDialog(std::move(gardenId), std::move(sources));
  auto closed = std::make_shared<Completer<bool>>();
  QObject::connect(dialog, &QObject::destroyed, [closed] { closed->complete(true); });
  ui::ModalOptions options;
  options.semanticsId = "offlinePrepare";
  options.maxWidth = 440;
  host->openModal(dialog, options);
  (void)co_await closed->future();
}

Task<void> showOfflinePrepareDialog(QWidget* context, std::string gardenId) {
  auto sources = OfflinePrepareDialog::fromLocator(sl());
  co_await showOfflinePrepareDialog(context, std::move(gardenId), std::move(sources));
}

}  // namespace grv
