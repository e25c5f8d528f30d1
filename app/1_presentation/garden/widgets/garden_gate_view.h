#pragma once
// GardenGateView: the welcome scene of a new garden. A painted garden gate with the garden's name
// on its sign, a title naming the garden type, the enter button (a progress bar while the garden
// is still being stored) and a line of hints about what to do first, which changes every 1.5 s.
// The creation wizard shows it at its end; FirstGardenCelebrationOverlay shows it as a page.
#include <QWidget>
#include <array>
#include <functional>

#include "app/3_domain/entities/garden.h"
#include "platform/async/scheduler.h"

class QLabel;
class QPushButton;
class QProgressBar;

namespace grv {

class GardenGateView : public QWidget {
 public:
  static constexpr Duration kHintPeriod = std::chrono::milliseconds(1500);
  static constexpr int kHintCount = 5;
  // The hints in order, as translation keys.
  static const std::array<const char*, kHintCount>& hintKeys();

  // `onEnter` may be empty: the enter button is then disabled.
  GardenGateView(Garden garden, bool beingCreated, std::function<void()> onEnter, Scheduler& scheduler = grv::scheduler(),
                 QWidget* parent = nullptr);
  ~GardenGateView() override;

  // The host's next state: the stored garden and its enter action once it exists. Switching
  // between the progress bar and the enter button cross-fades.
  void setGarden(Garden garden, bool beingCreated, std::function<void()> onEnter);

  // The garden's name when it is not blank, else the translation of "tMYGARDEN".
  static QString displayName(const Garden& garden);
  // "tGarden" for an open garden, else the type's label, translated.
  static QString gardenTypeLabel(const Garden& garden);

  int hintIndex() const { return hintIndex_; }
  // Starts the hint rotation again from the current hint (the running one is cancelled first).
  void startHintRotation();

 private:
  void render();
  void showHint();

  Garden garden_;
  bool beingCreated_;
  std::function<void()> onEnter_;
  Scheduler& scheduler_;
  int hintIndex_ = 0;
  TimerHandle hintTimer_;
  TimerHandle fadeTimer_;

  QLabel* title_ = nullptr;
  QLabel* ornament_ = nullptr;
  class GatePicture* gate_ = nullptr;
  QPushButton* enter_ = nullptr;
  QWidget* progress_ = nullptr;
  QLabel* body_ = nullptr;
  QLabel* hintIcon_ = nullptr;
  QLabel* hintText_ = nullptr;
};

}  // namespace grv
