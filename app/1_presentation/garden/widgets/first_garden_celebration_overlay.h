#pragma once
// FirstGardenCelebrationOverlay: the page that celebrates a garden created outside the creation
// wizard: the garden gate for the garden (already stored) on the theme's surface colour, whose
// enter button runs `onEnter`.
#include <QWidget>
#include <functional>

#include "app/3_domain/entities/garden.h"
#include "platform/async/scheduler.h"

namespace grv {

class GardenGateView;

class FirstGardenCelebrationOverlay : public QWidget {
 public:
  FirstGardenCelebrationOverlay(Garden garden, std::function<void()> onEnter, Scheduler& scheduler = grv::scheduler(),
                                QWidget* parent = nullptr);
  GardenGateView* gate() const { return gate_; }

 private:
  GardenGateView* gate_;
};

}  // namespace grv
