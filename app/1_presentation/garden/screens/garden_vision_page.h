#pragma once
// GardenVisionPage: the introduction to the garden vision, opened from the future toolbar: a
// headline, a text, three steps (goals, areas, plants) and a hint. The steps are shown as buttons
// that lead nowhere yet.
#include <QWidget>

namespace grv {

class Router;

class GardenVisionPage : public QWidget {
 public:
  // `router` closes the page with its back button (none: the router that shows the page).
  explicit GardenVisionPage(Router* router = nullptr, QWidget* parent = nullptr);
};

}  // namespace grv
