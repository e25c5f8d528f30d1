#include "app/1_presentation/garden/widgets/future_mode_controls.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/core/widgets/safe_slider.h"
#include "app/1_presentation/garden/future_mode_scope.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_simulation.h"
#include "app/3_domain/services/garden_growth_rules.h"
#include "app/core/analytics_bridge.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr auto kFutureAnimationFrame = std::chrono::milliseconds(16);
constexpr auto kFutureToolbarSlide = std::chrono::milliseconds(250);
constexpr auto kFutureToggleFade = std::chrono::milliseconds(300);
constexpr auto kFutureModeNotice = std::chrono::seconds(1);
constexpr double kFutureSwipeSpeed = 200;

// Runs `step(t)` for t from 0 to 1 over `duration` on the scheduler; a new run through the same
// handle replaces the running one.
void futureControlsAnimate(TimerHandle& timer, Duration duration, std::function<void(double)> step) {
  timer.cancel();
  Scheduler& clock = scheduler();
  const DateTime started = clock.now();
  step(0.0);
  auto handle = std::make_shared<TimerHandle>();
  *handle = clock.every(kFutureAnimationFrame, [&clock, started, duration, handle, step = std::move(step)] {
    const double t = std::clamp(std::chrono::duration<double>(clock.now() - started).count() /
                                    std::chrono::duration<double>(duration).count(),
                                0.0, 1.0);
    if (t >= 1.0) handle->cancel();
    step(t);
  });
  timer = *handle;
}

// Follows the provider while it lives: `onChange` runs on each of its notifications.
class FutureModeFollower {
 public:
  FutureModeFollower(std::shared_ptr<FutureModeProvider> provider, std::function<void()> onChange)
      : provider_(std::move(provider)) {
    if (provider_) id_ = provider_->addListener(std::move(onChange));
  }
  ~FutureModeFollower() {
    if (provider_) provider_->removeListener(id_);
  }
  FutureModeFollower(const FutureModeFollower&) = delete;
  FutureModeFollower& operator=(const FutureModeFollower&) = delete;
  FutureModeProvider* get() const { return provider_.get(); }

 private:
  std::shared_ptr<FutureModeProvider> provider_;
  FutureModeProvider::ListenerId id_ = 0;
};

std::shared_ptr<FutureModeProvider> futureProviderFor(std::shared_ptr<FutureModeProvider> given, QWidget* parent) {
  if (given) return given;
  auto found = sharedFutureModeProviderOf(parent);
  if (!found) logger().debug("Future mode: no provider for the control; it shows the present only");
  return found;
}

QPushButton* futureSmallButton(const QString& id, const QString& text, const QString& label, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  ui::setSemanticsLabel(button, id, label);
  button->setToolTip(label);
  button->setCursor(Qt::PointingHandCursor);
  button->setProperty("variant", "text");
  QFont font = button->font();
  font.setBold(true);
  button->setFont(ui::scaledFont(font, 1.2));
  button->setStyleSheet("QPushButton { padding: 0px; min-width: 0px; min-height: 0px; }");
  button->setFixedSize(32, 32);
  return button;
}

// ---- the round toggle button ----
class FutureModeToggleButtonView final : public QPushButton {
 public:
  FutureModeToggleButtonView(std::shared_ptr<FutureModeProvider> provider, QWidget* parent)
      : QPushButton(parent), follower_(std::move(provider), [this] { update(); }) {
    ui::setSemanticsLabel(this, "future.toggle", qtr("tFUTURE_MODE"));
    setToolTip(qtr("tFUTURE_MODE"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
    setFlat(true);
    connect(this, &QPushButton::clicked, this, [this] { onTap(); });
  }

  bool isOn() const { return follower_.get() && follower_.get()->isFutureMode(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::currentTheme().colors.primary);
    painter.drawEllipse(box);
    // The hourglass: two triangles meeting at the centre, filled while the mode is on.
    const QPointF c = box.center();
    const double w = box.width() * 0.22, h = box.height() * 0.27;
    QPainterPath glass;
    glass.moveTo(c.x() - w, c.y() - h);
    glass.lineTo(c.x() + w, c.y() - h);
    glass.lineTo(c.x(), c.y());
    glass.lineTo(c.x() + w, c.y() + h);
    glass.lineTo(c.x() - w, c.y() + h);
    glass.lineTo(c.x(), c.y());
    glass.closeSubpath();
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(isOn() ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    painter.drawPath(glass);
    painter.drawLine(QPointF(c.x() - w * 1.3, c.y() - h), QPointF(c.x() + w * 1.3, c.y() - h));
    painter.drawLine(QPointF(c.x() - w * 1.3, c.y() + h), QPointF(c.x() + w * 1.3, c.y() + h));
  }

 private:
  void onTap() {
    FutureModeProvider* provider = follower_.get();
    if (!provider) return;
    const bool on = !provider->isFutureMode();
    provider->toggleFutureMode(on);
    Json metadata = Json::object();
    metadata["isFutureMode"] = on;
    trackEvent("future_mode_toggled", std::move(metadata));
    if (auto* host = ui::OverlayHost::of(this))
      host->showSnackbar(qtr(on ? "tFUTUREMODE_ON" : "tFUTUREMODE_OFF"), kFutureModeNotice);
    update();
  }

  FutureModeFollower follower_;
};

// ---- the toolbar ----
class FutureModeToolbarView final : public QWidget {
 public:
  FutureModeToolbarView(std::shared_ptr<FutureModeProvider> provider, QWidget* parent)
      : QWidget(parent), follower_(std::move(provider), [this] { render(); }) {
    setObjectName("future_toolbar.slot");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    panel_ = new QWidget(this);
    panel_->setObjectName("future_toolbar");
    panel_->setAttribute(Qt::WA_StyledBackground, true);
    const auto& colors = ui::currentTheme().colors;
    QColor line = colors.outlineVariant.isValid() ? colors.outlineVariant : colors.outline;
    line.setAlphaF(0.4f);
    panel_->setStyleSheet(QStringLiteral("#future_toolbar { background: %1; border-bottom: 1px solid %2; }")
                              .arg(ui::cssColor(colors.surface), ui::cssColor(line)));
    outer->addWidget(panel_);
    auto* rows = new QVBoxLayout(panel_);
    rows->setContentsMargins(12, 6, 12, 6);
    rows->setSpacing(4);

    auto* first = new QHBoxLayout;
    first->setSpacing(0);
    now_ = new QPushButton(qtr("tNow"), panel_);
    future_ = new QPushButton(qtr("tFuture"), panel_);
    ui::setSemanticsLabel(now_, "future_toolbar.now", now_->text());
    ui::setSemanticsLabel(future_, "future_toolbar.future", future_->text());
    for (QPushButton* part : {now_, future_}) {
      part->setCheckable(true);
      part->setCursor(Qt::PointingHandCursor);
      first->addWidget(part);
    }
    // The two parts of one switch: the chosen one filled in the primary colour.
    const QString part = QStringLiteral(
                             "QPushButton { background: %1; color: %2; border: 1px solid %2; padding: 6px 16px; %3 }"
                             "QPushButton:checked { background: %2; color: %4; }")
                             .arg(ui::cssColor(colors.surface), ui::cssColor(colors.primary), QStringLiteral("%1"),
                                  ui::cssColor(colors.onPrimary));
    now_->setStyleSheet(part.arg("border-top-left-radius: 12px; border-bottom-left-radius: 12px; border-right: none;"));
    future_->setStyleSheet(part.arg("border-top-right-radius: 12px; border-bottom-right-radius: 12px;"));
    connect(now_, &QPushButton::clicked, this, [this] { setMode(false); });
    connect(future_, &QPushButton::clicked, this, [this] { setMode(true); });
    first->addSpacing(12);
    vision_ = new QPushButton(qtr("tGARDEN_VISION_TITLE"), panel_);
    ui::setSemanticsLabel(vision_, "future_toolbar.vision", vision_->text());
    vision_->setProperty("variant", "text");
    vision_->setCursor(Qt::PointingHandCursor);
    connect(vision_, &QPushButton::clicked, this, [this] {
      if (auto opened = routerOf(this).push(GardenVisionRoute()); !opened)
        logger().error("Garden vision page could not be opened", opened.error().message);
    });
    first->addWidget(vision_);
    first->addStretch(1);
    minus_ = futureSmallButton("future_toolbar.minus", QStringLiteral("−"), qtr("tFUTURE_YEARS_LESS"), panel_);
    plus_ = futureSmallButton("future_toolbar.plus", QStringLiteral("+"), qtr("tFUTURE_YEARS_MORE"), panel_);
    years_ = new QLabel(panel_);
    years_->setObjectName("future_toolbar.years");
    years_->setTextFormat(Qt::RichText);
    years_->setAlignment(Qt::AlignCenter);
    years_->setMinimumWidth(72);
    connect(minus_, &QPushButton::clicked, this, [this] { stepYears(FutureYears::toolbarMinus); });
    connect(plus_, &QPushButton::clicked, this, [this] { stepYears(FutureYears::toolbarPlus); });
    first->addWidget(minus_);
    first->addWidget(years_);
    first->addWidget(plus_);
    rows->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    auto* clock = new QLabel(QString::fromUtf8("\xF0\x9F\x95\x92"), panel_);  // a clock face
    auto* takeOff = new QLabel(QString::fromUtf8("\xF0\x9F\x9B\xAB"), panel_);  // an aeroplane taking off
    clock->setAccessibleName(QString());
    takeOff->setAccessibleName(QString());
    SafeSliderOptions options;
    options.divisions = 100;
    options.onChanged = [this](double position) {
      if (FutureModeProvider* p = follower_.get()) p->setYearsAhead(FutureYears::fromSlider(position));
    };
    const int years = follower_.get() ? follower_.get()->yearsAhead() : 10;
    slider_ = new SafeSlider(FutureYears::sliderPosition(years), 0, 1, options, panel_);
    ui::setSemanticsLabel(slider_, "future_toolbar.slider", qtr("tYEARS"), false);
    second->addWidget(clock);
    second->addWidget(slider_, 1);
    second->addWidget(takeOff);
    rows->addLayout(second);

    shown_ = follower_.get() && follower_.get()->isFutureMode();
    panel_->setVisible(shown_);
    render();
  }
  ~FutureModeToolbarView() override { sliding_.cancel(); }

 private:
  void setMode(bool on) {
    if (FutureModeProvider* p = follower_.get()) p->toggleFutureMode(on);
    render();
  }
  void stepYears(int (*step)(int)) {
    if (FutureModeProvider* p = follower_.get()) p->setYearsAhead(step(p->yearsAhead()));
  }

  void render() {
    FutureModeProvider* p = follower_.get();
    const bool on = p && p->isFutureMode();
    const int years = p ? p->yearsAhead() : 10;
    now_->setChecked(!on);
    future_->setChecked(on);
    years_->setText(QString::number(years) + " <b>" + qtr("tYEARS").toHtmlEscaped() + "</b>");
    years_->setAccessibleName(QString::number(years) + " " + qtr("tYEARS"));
    slider_->setValues(FutureYears::sliderPosition(years), 0, 1, 100);
    if (on != shown_) slide(on);
  }

  // Shows or hides the panel, its height following over 250 ms.
  void slide(bool show) {
    shown_ = show;
    const int full = std::max(panel_->sizeHint().height(), 1);
    if (show) panel_->setVisible(true);
    QPointer<QWidget> panel(panel_);
    futureControlsAnimate(sliding_, kFutureToolbarSlide, [panel, show, full](double t) {
      if (!panel) return;
      const double eased = 0.5 - 0.5 * std::cos(t * std::numbers::pi);
      const double part = show ? eased : 1.0 - eased;
      panel->setMaximumHeight(t >= 1.0 ? (show ? QWIDGETSIZE_MAX : 0) : static_cast<int>(std::lround(full * part)));
      if (t >= 1.0 && !show) panel->setVisible(false);
    });
  }

  FutureModeFollower follower_;
  QWidget* panel_ = nullptr;
  QPushButton* now_ = nullptr;
  QPushButton* future_ = nullptr;
  QPushButton* vision_ = nullptr;
  QPushButton* minus_ = nullptr;
  QPushButton* plus_ = nullptr;
  QLabel* years_ = nullptr;
  SafeSlider* slider_ = nullptr;
  bool shown_ = false;
  TimerHandle sliding_;
};

// ---- the garden toggle ----
class GardenFutureToggleView final : public QWidget {
 public:
  GardenFutureToggleView(std::shared_ptr<FutureModeProvider> provider, Garden garden,
                         std::function<QWidget*(const Garden&)> builder, QWidget* parent)
      : QWidget(parent),
        follower_(std::move(provider), [this] { onProviderChange(); }),
        garden_(std::move(garden)),
        builder_(std::move(builder)) {
    setObjectName("future.gardenToggle");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(8);
    chips_ = new QWidget(this);
    chips_->setObjectName("future.gardenToggle.chips");
    auto* row = new QHBoxLayout(chips_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    nowChip_ = new QPushButton(qtr("tNow"), chips_);
    futureChip_ = new QPushButton(qtr("tFuture"), chips_);
    ui::setSemanticsLabel(nowChip_, "future.gardenToggle.now", nowChip_->text());
    ui::setSemanticsLabel(futureChip_, "future.gardenToggle.future", futureChip_->text());
    for (QPushButton* chip : {nowChip_, futureChip_}) {
      chip->setCheckable(true);
      chip->setCursor(Qt::PointingHandCursor);
      chip->setProperty("variant", "chip");
    }
    connect(nowChip_, &QPushButton::clicked, this, [this] { onToggle(FutureSide::now); });
    connect(futureChip_, &QPushButton::clicked, this, [this] { onToggle(FutureSide::future); });
    row->addWidget(nowChip_);
    row->addSpacing(8);
    row->addWidget(futureChip_);
    row->addSpacing(4);
    auto* box = new QWidget(chips_);
    box->setObjectName("future.gardenToggle.yearsBox");
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#future\\.gardenToggle\\.yearsBox { border: 1px solid %1; border-radius: 8px; }")
                           .arg(ui::cssColor(ui::currentTheme().colors.primary)));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(2, 0, 2, 0);
    boxRow->setSpacing(2);
    auto* minus = futureSmallButton("future.gardenToggle.minus", QStringLiteral("−"), qtr("tFUTURE_YEARS_LESS"), box);
    auto* plus = futureSmallButton("future.gardenToggle.plus", QStringLiteral("+"), qtr("tFUTURE_YEARS_MORE"), box);
    minus->setFlat(true);
    plus->setFlat(true);
    years_ = new QLabel(box);
    years_->setObjectName("future.gardenToggle.years");
    QFont bold = years_->font();
    bold.setBold(true);
    years_->setFont(bold);
    connect(minus, &QPushButton::clicked, this, [this] { stepYears(FutureYears::toggleMinus); });
    connect(plus, &QPushButton::clicked, this, [this] { stepYears(FutureYears::togglePlus); });
    boxRow->addWidget(minus);
    boxRow->addWidget(years_);
    boxRow->addWidget(plus);
    row->addWidget(box);
    row->addStretch(1);
    column->addWidget(chips_);
    content_ = new QWidget(this);
    content_->setObjectName("future.gardenToggle.content");
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    content_->installEventFilter(this);
    column->addWidget(content_, 1);
    yearsShown_ = years();
    showSide(FutureSide::now, false);
    renderChips();
  }
  ~GardenFutureToggleView() override { fading_.cancel(); }

  FutureSide side() const { return side_; }
  // The garden the content was built for.
  const Garden& shownGarden() const { return shownGarden_; }

  void onSwipe(std::optional<double> velocity) {
    if (!futureOn()) return;
    onToggle(futureSideAfterSwipe(side_, velocity));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == content_) {
      if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        pressX_ = press->position().x();
        pressTime_ = press->timestamp();
      } else if (event->type() == QEvent::MouseButtonRelease && pressX_) {
        auto* release = static_cast<QMouseEvent*>(event);
        const auto elapsed = static_cast<double>(release->timestamp()) - static_cast<double>(pressTime_);
        std::optional<double> velocity;
        if (elapsed > 0) velocity = (release->position().x() - *pressX_) * 1000.0 / elapsed;
        pressX_.reset();
        onSwipe(velocity);
      }
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  bool futureOn() const { return follower_.get() && follower_.get()->isFutureMode(); }
  int years() const { return follower_.get() ? follower_.get()->yearsAhead() : 10; }

  void stepYears(int (*step)(int)) {
    if (FutureModeProvider* p = follower_.get()) {
      const int next = step(p->yearsAhead());
      if (next != p->yearsAhead()) p->setYearsAhead(next);
    }
  }

  void onToggle(FutureSide side) {
    if (side == side_) return;
    showSide(side, true);
    renderChips();
  }

  void onProviderChange() {
    renderChips();
    // A new number of years: the future side shows the garden at the new age.
    if (years() != yearsShown_) {
      yearsShown_ = years();
      if (side_ == FutureSide::future) showSide(FutureSide::future, false);
    }
  }

  Garden gardenFor(FutureSide side) const {
    if (side == FutureSide::now) return garden_;
    TranslationLookup lookup = [](std::string_view key, const TranslationArgs& args) {
      return grv::tr(std::string(key), args);
    };
    return GardenSimulation(garden_, yearsShown_, GrowthModelRules::shared(), std::move(lookup)).toSimulatedGarden();
  }

  void showSide(FutureSide side, bool fade) {
    side_ = side;
    shownGarden_ = gardenFor(side);
    QWidget* next = builder_ ? builder_(shownGarden_) : nullptr;
    if (shown_) {
      // Out of the view at once; deleted on a later turn, since it may be handling the event
      // that switched the side.
      contentLayout_->removeWidget(shown_);
      shown_->hide();
      shown_->setParent(nullptr);
      shown_->deleteLater();
    }
    shown_ = next;
    if (!shown_) return;
    shown_->setParent(content_);
    contentLayout_->addWidget(shown_);
    shown_->show();
    if (!fade) return;
    auto* effect = new QGraphicsOpacityEffect(shown_);
    shown_->setGraphicsEffect(effect);
    QPointer<QWidget> view(shown_);
    futureControlsAnimate(fading_, kFutureToggleFade, [view](double t) {
      if (!view) return;
      if (t >= 1.0) {
        view->setGraphicsEffect(nullptr);
        return;
      }
      if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()))
        e->setOpacity(t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t));  // ease in and out
    });
  }

  void renderChips() {
    const bool on = futureOn();
    chips_->setVisible(on);
    nowChip_->setChecked(side_ == FutureSide::now);
    futureChip_->setChecked(side_ == FutureSide::future);
    years_->setText(QString::number(years()));
  }

  FutureModeFollower follower_;
  Garden garden_;
  std::function<QWidget*(const Garden&)> builder_;
  QWidget* chips_ = nullptr;
  QPushButton* nowChip_ = nullptr;
  QPushButton* futureChip_ = nullptr;
  QLabel* years_ = nullptr;
  QWidget* content_ = nullptr;
  QVBoxLayout* contentLayout_ = nullptr;
  QPointer<QWidget> shown_;
  Garden shownGarden_;
  FutureSide side_ = FutureSide::now;
  int yearsShown_ = 10;
  std::optional<double> pressX_;
  unsigned long pressTime_ = 0;
  TimerHandle fading_;
};

}  // namespace

// ---- the years ----
int FutureYears::toolbarPlus(int years) {
  if (years < 20) return std::max(years + 1, 1);
  if (years < 50) return years + 5;
  if (years < 100) return years + 10;
  if (years < 200) return years + 25;
  return std::min(years + 50, kToolbarMax);
}

int FutureYears::toolbarMinus(int years) {
  if (years <= 1) return 1;
  if (years <= 20) return years - 1;
  if (years <= 50) return years - 5;
  if (years <= 100) return years - 10;
  if (years <= 200) return years - 25;
  return std::max(years - 50, 1);
}

double FutureYears::sliderPosition(int years) {
  if (years <= 1) return 0;
  return std::clamp(std::log(static_cast<double>(years)) / std::log(static_cast<double>(kToolbarMax)), 0.0, 1.0);
}

int FutureYears::fromSlider(double position) {
  if (!std::isfinite(position)) return 1;
  const double years = std::exp(std::clamp(position, 0.0, 1.0) * std::log(static_cast<double>(kToolbarMax)));
  return static_cast<int>(std::lround(std::clamp(years, 1.0, static_cast<double>(kToolbarMax))));
}

int FutureYears::togglePlus(int years) { return years < kToggleMax ? years + 1 : years; }
int FutureYears::toggleMinus(int years) { return years > 1 ? years - 1 : years; }

FutureSide futureSideAfterSwipe(FutureSide side, std::optional<double> velocity) {
  if (!velocity || !std::isfinite(*velocity)) return side;
  if (*velocity < -kFutureSwipeSpeed && side == FutureSide::now) return FutureSide::future;
  if (*velocity > kFutureSwipeSpeed && side == FutureSide::future) return FutureSide::now;
  return side;
}

// ---- the views ----
QWidget* createFutureModeToggleButton(std::shared_ptr<FutureModeProvider> provider, QWidget* parent) {
  return new FutureModeToggleButtonView(futureProviderFor(std::move(provider), parent), parent);
}
QWidget* createFutureModeToggleButton(QWidget* parent) { return createFutureModeToggleButton(nullptr, parent); }

QWidget* createFutureModeToolbar(std::shared_ptr<FutureModeProvider> provider, QWidget* parent) {
  return new FutureModeToolbarView(futureProviderFor(std::move(provider), parent), parent);
}
QWidget* createFutureModeToolbar(QWidget* parent) { return createFutureModeToolbar(nullptr, parent); }

QWidget* createGardenFutureToggle(std::shared_ptr<FutureModeProvider> provider, Garden garden,
                                  std::function<QWidget*(const Garden& shown)> builder, QWidget* parent) {
  return new GardenFutureToggleView(futureProviderFor(std::move(provider), parent), std::move(garden),
                                    std::move(builder), parent);
}
QWidget* createGardenFutureToggle(Garden garden, std::function<QWidget*(const Garden& shown)> builder, QWidget* parent) {
  return createGardenFutureToggle(nullptr, std::move(garden), std::move(builder), parent);
}

}  // namespace grv
