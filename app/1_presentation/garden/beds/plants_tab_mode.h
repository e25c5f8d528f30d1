#pragma once
// Whether a garden's plants tab lists plants or beds, kept per garden.
#include <functional>
#include <string>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

enum class PlantsTabMode { plants, beds };

struct PlantsTabModeStore {
  static Task<PlantsTabMode> read(int gardenId);
  static Task<void> write(int gardenId, PlantsTabMode mode);
};

QWidget* createPlantsTabModeSwitch(PlantsTabMode mode, const Garden& garden, std::function<void(PlantsTabMode)> onChanged,
                                   QWidget* parent);
std::string plantsTabTitle(PlantsTabMode mode, const Garden& garden);

}  // namespace grv
