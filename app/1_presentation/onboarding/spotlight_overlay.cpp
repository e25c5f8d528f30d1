#include "app/1_presentation/onboarding/spotlight_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/2_application/user/user_cubit.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

// ---- registry ----

void OnboardingTargetRegistry::registerTarget(OnboardingTargetId id, QWidget* control) {
  auto it = targets_.find(id);
  if (it != targets_.end() && it->second == control) return;
  targets_[id] = control;
  for (auto& weak : listeners_) {
    if (auto listener = weak.lock()) (*listener)();
  }
}

void OnboardingTargetRegistry::unregisterTarget(OnboardingTargetId id, QWidget* control) {
  auto it = targets_.find(id);
  if (it == targets_.end() || it->second != control) return;
  targets_.erase(it);
  for (auto& weak : listeners_) {
    if (auto listener = weak.lock()) (*listener)();
  }
}

QWidget* OnboardingTargetRegistry::controlFor(OnboardingTargetId id) const {
  auto it = targets_.find(id);
  return it == targets_.end() ? nullptr : it->second.data();
}

std::optional<QRectF> OnboardingTargetRegistry::rectFor(OnboardingTargetId id, const QWidget* root) const {
  QWidget* control = controlFor(id);
  if (!control || !root || !control->isVisible() || control->width() <= 0 || control->height() <= 0) return std::nullopt;
  const QPoint topLeft = control->mapTo(root->window(), QPoint(0, 0)) - root->mapTo(root->window(), QPoint(0, 0));
  return QRectF(topLeft, QSizeF(control->size()));
}

std::shared_ptr<void> OnboardingTargetRegistry::onChange(std::function<void()> listener) {
  auto shared = std::make_shared<std::function<void()>>(std::move(listener));
  std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
  listeners_.push_back(shared);
  return shared;
}

// ---- coach marks ----

OnboardingCoach coachFor(const OnboardingState& state, bool createGardenButtonRegistered) {
  using S = OnboardingStep;
  using T = OnboardingTargetId;
  switch (state.step) {
    case S::welcome: return {std::nullopt, "tONB_WELCOME_TITLE", "tONB_WELCOME_BODY"};
    case S::setupProfile: return {T::profileDropdown, "tONB_PROFILE_TITLE", "tONB_PROFILE_BODY"};
    case S::createGarden:
      return createGardenButtonRegistered ? OnboardingCoach{T::createGardenButton, "tONB_GARDEN_TITLE", "tONB_GARDEN_BODY"}
                                          : OnboardingCoach{T::gardensTab, "tONB_GARDEN_TITLE", "tONB_GARDEN_GOTO"};
    case S::exploreDashboard: return {T::planningGuideTile, "tONB_DASHBOARD_TITLE", "tONB_DASHBOARD_BODY"};
    case S::addFirstPlant:
      return state.subStep == 0 ? OnboardingCoach{T::addPlantButton, "tONB_PLANT_ADD_TITLE", "tONB_PLANT_ADD_BODY"}
                                : OnboardingCoach{T::mapButton, "tONB_PLANT_PLACE_TITLE", "tONB_PLANT_PLACE_BODY"};
    case S::showAchievements: return {T::achievementsMenu, "tONB_ACHIEVEMENTS_TITLE", "tONB_ACHIEVEMENTS_BODY"};
    case S::finish: return {std::nullopt, "tONB_FINISH_TITLE", "tONB_FINISH_BODY"};
    case S::notStarted:
    case S::done: break;
  }
  return {};
}

// ---- geometry and painting ----

SpotlightLayout SpotlightLayout::compute(QSizeF screen, std::optional<QRectF> target, double cardHeight, double topInset,
                                         double bottomInset) {
  SpotlightLayout l;
  const double w = screen.width(), h = screen.height();
  if (target) {
    const QRectF hole = target->adjusted(-kHoleGrow, -kHoleGrow, kHoleGrow, kHoleGrow);
    l.hole = hole;
    l.ring = hole.adjusted(-kRingGrow, -kRingGrow, kRingGrow, kRingGrow);
    l.blockers = {QRectF(0, 0, w, std::max(0.0, hole.top())),
                  QRectF(0, hole.bottom(), w, std::max(0.0, h - hole.bottom())),
                  QRectF(0, hole.top(), std::max(0.0, hole.left()), hole.height()),
                  QRectF(hole.right(), hole.top(), std::max(0.0, w - hole.right()), hole.height())};
    l.arrowPointsUp = hole.bottom() + 64 < h;
    const double left = std::clamp(hole.center().x() - kArrowSize / 2, 4.0, std::max(4.0, w - 48));
    const double top = l.arrowPointsUp ? hole.bottom() + 6 : hole.top() - 6 - kArrowSize;
    l.arrowTopLeft = QPointF(left, top);
    l.cardAtTop = hole.center().y() > 0.55 * h;
  }
  const double reserve = bottomInset + 72;
  const double cardWidth = std::min(kCardMaxWidth, std::max(0.0, w - 32));
  const double maxHeight = std::clamp(h - topInset - bottomInset - reserve - 32, std::min(220.0, h), h);
  const double height = std::min(cardHeight, maxHeight);
  const double x = (w - cardWidth) / 2;
  l.card = l.cardAtTop ? QRectF(x, topInset + 72, cardWidth, height) : QRectF(x, h - reserve - height, cardWidth, height);
  const double stripWidth = std::min(360.0, std::max(0.0, w - 32));
  l.waitingStrip = QRectF((w - stripWidth) / 2, h - reserve - 48, stripWidth, 48);
  return l;
}

void paintSpotlightDim(QPainter& painter, QSizeF screen, const std::optional<QRectF>& hole) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(QRectF(QPointF(0, 0), screen));
  if (hole) path.addRoundedRect(*hole, 16, 16);
  painter.setPen(Qt::NoPen);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path, QColor::fromRgba(hole ? 0x59000000 : 0x40000000));
}

void paintSpotlightRing(QPainter& painter, const QRectF& ring, double t) {
  QColor white(Qt::white);
  white.setAlphaF(std::clamp(0.45 + 0.45 * (1 - t), 0.0, 1.0));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(white, 2 + 2 * t));
  painter.drawRoundedRect(ring, 20, 20);
}

// ---- overlay ----

SpotlightOverlay::SpotlightOverlay(std::shared_ptr<OnboardingCubit> cubit,
                                   std::shared_ptr<OnboardingTargetRegistry> registry, Scheduler& scheduler,
                                   QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)), registry_(std::move(registry)), scheduler_(scheduler) {
  ui::setSemanticsId(this, "spotlight", false);
  setAttribute(Qt::WA_TranslucentBackground);
  QPointer<SpotlightOverlay> self = this;
  if (registry_) {
    registryWatch_ = registry_->onChange([self] {
      if (self) self->scheduler_.post([self] {
        if (self) self->measure();
      });
    });
  }
  pulseTimer_ = scheduler_.every(std::chrono::milliseconds(33), [self] {
    if (!self) return;
    self->measure();
    self->update();
  });
}

SpotlightOverlay::~SpotlightOverlay() { pulseTimer_.cancel(); }

double SpotlightOverlay::pulse() const {
  const auto ms = scheduler_.now().microsecondsSinceEpoch() / 1000;
  const double phase = static_cast<double>(ms % 2400) / 1200.0;  // 0..2
  return phase <= 1 ? phase : 2 - phase;
}

void SpotlightOverlay::setState(const OnboardingState& state) {
  const bool stepChanged = state.step != state_.step || state.subStep != state_.subStep;
  state_ = state;
  if (stepChanged) collapsed_ = false;
  buildCard();
  measure();
}

void SpotlightOverlay::measure() {
  const bool buttonRegistered = registry_ && registry_->controlFor(OnboardingTargetId::createGardenButton);
  const OnboardingCoach coach = coachFor(state_, buttonRegistered);
  std::optional<QRectF> target;
  if (coach.target && registry_) target = registry_->rectFor(*coach.target, this);
  const double cardHeight = card_ ? card_->sizeHint().height() : 220;
  SpotlightLayout next = SpotlightLayout::compute(size(), target, cardHeight);
  const bool moved = next.hole != layout_.hole || next.card != layout_.card;
  layout_ = next;
  if (card_) card_->setGeometry(layout_.card.toAlignedRect());
  if (strip_) strip_->setGeometry(layout_.waitingStrip.toAlignedRect());
  if (moved) update();
}

void SpotlightOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  measure();
}

void SpotlightOverlay::buildCard() {
  if (card_) card_->deleteLater();
  if (strip_) strip_->deleteLater();
  card_ = nullptr;
  strip_ = nullptr;
  const bool buttonRegistered = registry_ && registry_->controlFor(OnboardingTargetId::createGardenButton);
  const OnboardingCoach coach = coachFor(state_, buttonRegistered);
  auto button = [this](const QString& id, const char* key, bool primary, std::function<void()> action, QWidget* parent) {
    auto* b = new QPushButton(qtr(key), parent);
    if (!primary) b->setProperty("variant", "outlined");
    ui::setSemanticsLabel(b, id, qtr(key));
    connect(b, &QPushButton::clicked, this, std::move(action));
    return b;
  };
  if (collapsed_) {
    strip_ = new QWidget(this);
    strip_->setAttribute(Qt::WA_StyledBackground, true);
    strip_->setStyleSheet("background-color: " + ui::currentTheme().colors.surface.name() + "; border-radius: 24px;");
    ui::setSemanticsLabel(strip_, "spotlight.strip", qtr("tONB_WAITING_FOR_ACTION"), false);
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(16, 6, 8, 6);
    row->addWidget(new QLabel(QString::fromUtf8("\xE2\x8F\xB3"), strip_));
    row->addWidget(new QLabel(qtr("tONB_WAITING_FOR_ACTION"), strip_), 1);
    row->addWidget(button("spotlight.strip.open", "tONB_GOT_IT", false, [this] {
      collapsed_ = false;
      buildCard();
      measure();
    }, strip_));
    row->addWidget(button("spotlight.strip.close", "close", false, [this] { confirmExit(); }, strip_));
    strip_->show();
    return;
  }
  card_ = new QWidget(this);
  card_->setAttribute(Qt::WA_StyledBackground, true);
  card_->setProperty("role", "card");
  card_->setStyleSheet("QWidget[role=\"card\"] { border-radius: 20px; }");
  ui::setSemanticsLabel(card_, "spotlight.card", qtr(coach.titleKey), false);
  auto* layout = new QVBoxLayout(card_);
  layout->setContentsMargins(20, 16, 20, 16);
  auto* titleRow = new QHBoxLayout;
  auto* title = new QLabel(qtr(coach.titleKey), card_);
  title->setProperty("textRole", "titleLarge");
  title->setWordWrap(true);
  ui::setSemanticsLabel(title, "spotlight.title", title->text(), false);
  titleRow->addWidget(title, 1);
  auto* close = new QPushButton(QString::fromUtf8("\xE2\x9C\x95"), card_);
  close->setProperty("variant", "text");
  ui::setSemanticsLabel(close, "spotlight.close", qtr("close"));
  connect(close, &QPushButton::clicked, this, [this] { confirmExit(); });
  titleRow->addWidget(close);
  layout->addLayout(titleRow);
  auto* body = new QLabel(qtr(coach.bodyKey), card_);
  body->setWordWrap(true);
  ui::setSemanticsLabel(body, "spotlight.body", body->text(), false);
  layout->addWidget(body);
  layout->addSpacing(8);
  auto cubit = cubit_;
  auto fold = [this] {
    collapsed_ = true;
    buildCard();
    measure();
  };
  using S = OnboardingStep;
  switch (state_.step) {
    case S::welcome:
      layout->addWidget(button("spotlight.start", "tONB_START_TOUR", true, [cubit] { cubit->advance(); }, card_));
      layout->addWidget(button("spotlight.skip-tour", "tONB_SKIP_TOUR", false, [this] { confirmExit(); }, card_));
      break;
    case S::setupProfile:
    case S::createGarden: layout->addWidget(button("spotlight.got-it", "tONB_GOT_IT", true, fold, card_)); break;
    case S::exploreDashboard:
    case S::showAchievements:
      layout->addWidget(button("spotlight.next", "tONB_NEXT", true, [cubit] { cubit->advance(); }, card_));
      break;
    case S::addFirstPlant:
      layout->addWidget(button("spotlight.got-it", "tONB_GOT_IT", true, fold, card_));
      if (state_.subStep == 1 || state_.subStep == 2) {
        layout->addWidget(button("spotlight.placed", "tONB_PLANT_PLACED", false,
                                 [cubit] { spawn(cubit->notifyPlantPlaced()); }, card_));
      }
      break;
    case S::finish:
      layout->addWidget(button("spotlight.remove-demo", "tONB_REMOVE_DEMO", true,
                               [cubit] { spawn(cubit->finishRemovingDemoPlants()); }, card_));
      layout->addWidget(button("spotlight.keep-demo", "tONB_KEEP_DEMO", false,
                               [cubit] { spawn(cubit->finishKeepingDemoPlants()); }, card_));
      break;
    case S::notStarted:
    case S::done: break;
  }
  if (state_.canSkip() && state_.step != S::finish) {
    auto* skipRow = new QHBoxLayout;
    skipRow->addStretch(1);
    auto* skip = button("spotlight.skip", "tONB_SKIP", false, [cubit] { cubit->skip(); }, card_);
    skip->setProperty("variant", "text");
    skipRow->addWidget(skip);
    layout->addLayout(skipRow);
  }
  card_->show();
}

void SpotlightOverlay::confirmExit() {
  DialogSpec spec;
  spec.id = "spotlight.exit";
  spec.title = qtr("tONB_EXIT_TITLE");
  spec.text = qtr("tONB_EXIT_BODY");
  spec.dismissAnswer = 0;
  spec.actions = {{"spotlight.exit.continue", qtr("tONB_EXIT_CONTINUE"), DialogAction::Style::text, 0},
                  {"spotlight.exit.confirm", qtr("tONB_EXIT_CONFIRM"), DialogAction::Style::filled, 1}};
  auto cubit = cubit_;
  QPointer<SpotlightOverlay> self = this;
  spawnFn([self, cubit, spec = std::move(spec)]() mutable -> Task<void> {
    if (!self) co_return;
    const int answer = co_await showChoiceDialog(self, std::move(spec));
    if (answer == 1) co_await cubit->dismiss();
  });
}

void SpotlightOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintSpotlightDim(painter, size(), layout_.hole);
  if (!layout_.ring) return;
  const double t = pulse();
  paintSpotlightRing(painter, *layout_.ring, t);
  // The arrow, moving away from the hole with the pulse.
  const double shift = 10 * t * (layout_.arrowPointsUp ? 1 : -1);
  const QRectF arrow(layout_.arrowTopLeft + QPointF(0, shift), QSizeF(44, 44));
  QPainterPath head;
  if (layout_.arrowPointsUp) {
    head.moveTo(arrow.center().x(), arrow.top());
    head.lineTo(arrow.right() - 6, arrow.top() + 22);
    head.lineTo(arrow.left() + 6, arrow.top() + 22);
  } else {
    head.moveTo(arrow.center().x(), arrow.bottom());
    head.lineTo(arrow.right() - 6, arrow.bottom() - 22);
    head.lineTo(arrow.left() + 6, arrow.bottom() - 22);
  }
  head.closeSubpath();
  const QColor primary = ui::currentTheme().colors.primary;
  painter.fillPath(head, primary);
  const double stemTop = layout_.arrowPointsUp ? arrow.top() + 20 : arrow.top() + 4;
  painter.fillRect(QRectF(arrow.center().x() - 5, stemTop, 10, 20), primary);
}

void SpotlightOverlay::mousePressEvent(QMouseEvent* event) {
  // Clicks outside the hole are swallowed; inside it they reach the target below.
  if (layout_.hole && layout_.hole->contains(event->position())) {
    event->ignore();
    return;
  }
  event->accept();
  update();
}

// ---- host ----

OnboardingOverlayHost::OnboardingOverlayHost(QWidget* content, std::shared_ptr<OnboardingCubit> cubit,
                                             std::shared_ptr<OnboardingTargetRegistry> registry,
                                             std::shared_ptr<UserCubit> users, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)), registry_(std::move(registry)), scheduler_(scheduler) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  QPointer<OnboardingOverlayHost> self = this;
  if (cubit_) {
    tour_ = cubit_->stream().listen([self](const OnboardingState& state) {
      if (self) self->render(state);
    });
    render(cubit_->state());
  }
  if (users && cubit_) {
    auto cubit = cubit_;
    auto last = std::make_shared<std::optional<UserState>>();
    user_ = users->stream().listen([cubit, last](const UserState& state) {
      const auto nickname = state.user ? state.user->nickname : std::nullopt;
      const bool changed = !*last || (*last)->id != state.id || ((*last)->user ? (*last)->user->nickname : std::nullopt) != nickname;
      *last = state;
      if (!changed || state.id.empty()) return;
      const auto& tour = cubit->state();
      if (tour.active && tour.step == OnboardingStep::setupProfile && OnboardingCubit::isValidNickname(nickname)) {
        cubit->notifyProfileSatisfied();
      }
    });
  }
}

OnboardingOverlayHost::~OnboardingOverlayHost() {
  tour_.cancel();
  user_.cancel();
}

void OnboardingOverlayHost::render(const OnboardingState& state) {
  if (!state.visible()) {
    if (overlay_) overlay_->deleteLater();
    overlay_ = nullptr;
    return;
  }
  if (!overlay_) {
    overlay_ = new SpotlightOverlay(cubit_, registry_, scheduler_, this);
    overlay_->setGeometry(rect());
    overlay_->show();
    overlay_->raise();
  }
  overlay_->setState(state);
}

void OnboardingOverlayHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (overlay_) overlay_->setGeometry(rect());
}

}  // namespace grv
