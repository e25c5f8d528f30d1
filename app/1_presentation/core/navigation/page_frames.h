#pragma once
// Which frame each top-level page gets: its main index and, for section pages, the section table
// and its own entry in it. The router's placeholder pages are framed by it, so navigation works
// before the pages themselves are built.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/1_presentation/core/navigation/main_destination.h"

class QWidget;

namespace grv {

struct Garden;
struct GardenPlant;

// What a page's route names of a garden (from its arguments).
struct FrameSubject {
  std::optional<std::int64_t> gardenId;
  std::shared_ptr<const Garden> garden;
  std::shared_ptr<const GardenPlant> gardenPlant;
};

struct PageFramePlan {
  int mainIndex = 0;
  std::vector<MainDestination> section;  // empty: none
  std::optional<int> sectionIndex;
};

// The plan of a page by its name (the route table's page name); none for a page that is not a
// top-level page. A garden page whose garden is only named by id finds it in the view tree's
// GardenBloc; a garden not found there is shown under "tMYGARDEN". A garden page without any
// garden, or a garden plant page without its plant, keeps its main index without a section table.
std::optional<PageFramePlan> pageFramePlan(std::string_view pageName, const FrameSubject& subject);

// The placeholder of a top-level page inside its frame (properties "screenName" and "routeArgs"
// on the frame); any other page as a plain placeholder.
QWidget* makeFramedPlaceholderPage(const QString& screenName, const QString& argsText, const FrameSubject& subject);

}  // namespace grv
