#pragma once
// The onboarding tour drawn over the running app. Controls become targets by registering in the
// OnboardingTargetRegistry; while the tour is active the overlay dims the screen except for a
// rounded hole around the current step's target, swallows clicks outside the hole, marks the hole
// with a pulsing ring and a bobbing arrow, and shows the coach card with the step's buttons.
// OnboardingOverlayHost wraps the root content and shows the overlay while the tour runs.
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/2_application/onboarding_cubit/onboarding_cubit.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"

class QLabel;
class QPainter;
class QVBoxLayout;

namespace grv {

class UserCubit;

enum class OnboardingTargetId {
  profileDropdown, gardensTab, createGardenButton, planningGuideTile, addPlantButton, mapButton, achievementsMenu
};

// Which control each target id is; a newer registration of an id wins, and only the control that
// registered it can remove it.
class OnboardingTargetRegistry {
 public:
  void registerTarget(OnboardingTargetId id, QWidget* control);
  void unregisterTarget(OnboardingTargetId id, QWidget* control);
  QWidget* controlFor(OnboardingTargetId id) const;
  // The control's rectangle in `root`'s coordinates when it is shown and laid out; none otherwise.
  std::optional<QRectF> rectFor(OnboardingTargetId id, const QWidget* root) const;
  // Called after every change; answers a handle whose reset stops the calls.
  std::shared_ptr<void> onChange(std::function<void()> listener);

 private:
  std::map<OnboardingTargetId, QPointer<QWidget>> targets_;
  std::vector<std::weak_ptr<std::function<void()>>> listeners_;
};

// The coach mark of a tour state: the target (none: a card without a hole) and the texts.
struct OnboardingCoach {
  std::optional<OnboardingTargetId> target;
  const char* titleKey = "";
  const char* bodyKey = "";
};
OnboardingCoach coachFor(const OnboardingState& state, bool createGardenButtonRegistered);

// Where the overlay's parts stand for a screen size, a hole and the safe insets.
struct SpotlightLayout {
  std::optional<QRectF> hole;           // the target grown by 8
  std::optional<QRectF> ring;           // the hole grown by 6 more
  std::vector<QRectF> blockers;         // above, below, left, right of the hole
  bool arrowPointsUp = true;            // below the hole, pointing up
  QPointF arrowTopLeft;                 // of the 44 × 44 arrow, before its bobbing
  bool cardAtTop = false;
  QRectF card;                          // with its maximum height
  QRectF waitingStrip;

  static constexpr double kHoleGrow = 8, kRingGrow = 6, kArrowSize = 44, kCardMaxWidth = 460;
  // `target`: the control's rectangle; `cardHeight`: the card's wanted height.
  static SpotlightLayout compute(QSizeF screen, std::optional<QRectF> target, double cardHeight = 220,
                                 double topInset = 0, double bottomInset = 0);
};

// Fills the screen minus the hole (corner radius 16): black at 25 % without a hole, 35 % with one.
void paintSpotlightDim(QPainter& painter, QSizeF screen, const std::optional<QRectF>& hole);
// The ring around the hole at pulse value t (0..1): white at 0.45 + 0.45 (1 − t), 2 + 2t wide.
void paintSpotlightRing(QPainter& painter, const QRectF& ring, double t);

class SpotlightOverlay : public QWidget {
 public:
  SpotlightOverlay(std::shared_ptr<OnboardingCubit> cubit, std::shared_ptr<OnboardingTargetRegistry> registry,
                   Scheduler& scheduler, QWidget* parent);
  ~SpotlightOverlay() override;
  void setState(const OnboardingState& state);
  const SpotlightLayout& layoutNow() const { return layout_; }
  bool isCollapsed() const { return collapsed_; }
  // Re-measures the target and lays the parts out again.
  void measure();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildCard();
  void confirmExit();
  double pulse() const;

  std::shared_ptr<OnboardingCubit> cubit_;
  std::shared_ptr<OnboardingTargetRegistry> registry_;
  Scheduler& scheduler_;
  OnboardingState state_;
  SpotlightLayout layout_;
  bool collapsed_ = false;
  QWidget* card_ = nullptr;
  QWidget* strip_ = nullptr;
  TimerHandle pulseTimer_;
  std::shared_ptr<void> registryWatch_;
};

class OnboardingOverlayHost : public QWidget {
 public:
  OnboardingOverlayHost(QWidget* content, std::shared_ptr<OnboardingCubit> cubit,
                        std::shared_ptr<OnboardingTargetRegistry> registry, std::shared_ptr<UserCubit> users,
                        Scheduler& scheduler, QWidget* parent = nullptr);
  ~OnboardingOverlayHost() override;
  SpotlightOverlay* overlay() const { return overlay_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render(const OnboardingState& state);
  std::shared_ptr<OnboardingCubit> cubit_;
  std::shared_ptr<OnboardingTargetRegistry> registry_;
  Scheduler& scheduler_;
  QPointer<SpotlightOverlay> overlay_;
  Subscription tour_;
  Subscription user_;
};

}  // namespace grv
