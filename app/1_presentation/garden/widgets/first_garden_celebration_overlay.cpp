#include "app/1_presentation/garden/widgets/first_garden_celebration_overlay.h"

#include <QVBoxLayout>

#include "app/1_presentation/garden/widgets/garden_gate_view.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

FirstGardenCelebrationOverlay::FirstGardenCelebrationOverlay(Garden garden, std::function<void()> onEnter,
                                                             Scheduler& scheduler, QWidget* parent)
    : QWidget(parent) {
  ui::setSemanticsId(this, "garden.celebration", false);
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, ui::currentTheme().colors.surface);
  setPalette(background);
  gate_ = new GardenGateView(std::move(garden), false, std::move(onEnter), scheduler, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(gate_);
}

}  // namespace grv
