#pragma once
// The plant area of the garden detail page shows either the garden's plant list or its beds; the
// choice is kept per garden in the preference "plants_tab_mode_<garden id>" ("plants" or "beds").
// An agroforest garden calls its beds fields.
#include <functional>
#include <string>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

enum class PlantsTabMode { plants, beds };

struct PlantsTabModeStore {
  static std::string key(int gardenId);  // "plants_tab_mode_" + id
  // Exactly "beds" gives beds; any other value, none or an unreadable store gives plants.
  static Task<PlantsTabMode> read(int gardenId);
  // Stores "plants" or "beds"; a failure is only logged.
  static Task<void> write(int gardenId, PlantsTabMode mode);
};

// A full-width switch of two segments ("garden.plants-tab-mode.plants", "...beds"); choosing a
// segment calls `onChanged` with its mode and marks it.
QWidget* createPlantsTabModeSwitch(PlantsTabMode mode, const Garden& garden, std::function<void(PlantsTabMode)> onChanged,
                                   QWidget* parent);

// "tPLANTS"; in beds mode "tBED_TAB_FIELDS" for an agroforest garden, else "tBED_TAB_BEDS".
std::string plantsTabTitle(PlantsTabMode mode, const Garden& garden);

}  // namespace grv
