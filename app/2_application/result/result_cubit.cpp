#include "app/2_application/result/result_cubit.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

std::string_view sortingOptionName(SortingOption option) {
  switch (option) {
    case SortingOption::PLANTNAME: return "PLANTNAME";
    case SortingOption::LATINNAME: return "LATINNAME";
    case SortingOption::HEIGHT: return "HEIGHT";
    case SortingOption::GROWRATE: return "GROWRATE";
  }
  return "PLANTNAME";
}

std::string_view sortingOptionLabelKey(SortingOption option) {
  switch (option) {
    case SortingOption::PLANTNAME: return "tPLANTNAME";
    case SortingOption::LATINNAME: return "tLATINNAME";
    case SortingOption::HEIGHT: return "tHEIGHT";
    case SortingOption::GROWRATE: return "tGROWRATE";
  }
  return "tPLANTNAME";
}

std::string_view groupingOptionName(GroupingOption option) {
  switch (option) {
    case GroupingOption::NONE: return "NONE";
    case GroupingOption::CATEGORY: return "CATEGORY";
    case GroupingOption::LAYER: return "LAYER";
    case GroupingOption::FAMILY: return "FAMILY";
  }
  return "NONE";
}

std::string_view designName(Design design) {
  switch (design) {
    case Design::BrackelunTCG: return "BrackelunTCG";
    case Design::Cap: return "Cap";
    case Design::Circle: return "Circle";
    case Design::PhotoFruit: return "PhotoFruit";
    case Design::PhotoBlossomF: return "PhotoBlossomF";
    case Design::Grovanthelcard: return "Grovanthelcard";
    case Design::Mandala: return "Mandala";
    case Design::Photo: return "Photo";
    case Design::PhotoCircle: return "PhotoCircle";
  }
  return "BrackelunTCG";
}

GridColumns gridColumnsFromInt(int count) {
  switch (count) {
    case 1: return GridColumns::one;
    case 2: return GridColumns::two;
    case 3: return GridColumns::three;
    case 4: return GridColumns::four;
    default: throw std::invalid_argument("Ungültige Anzahl von Spalten: " + std::to_string(count));
  }
}

int gridColumnsToInt(GridColumns columns) { return static_cast<int>(columns) + 1; }

ResultState ResultState::initial() {
  ResultState state;
  state.isInitial = true;
  return state;
}

double ResultState::activeDesignAspectRatio() const {
  switch (activeDesign) {
    case Design::BrackelunTCG: return 5.0 / 7.0;
    case Design::Cap:
    case Design::Circle:
    case Design::PhotoCircle: return 1.0;
    case Design::PhotoFruit:
    case Design::PhotoBlossomF: return 4.0 / 3.0;
    case Design::Grovanthelcard:
    case Design::Mandala: return 0.6;
    case Design::Photo: return plant && plant->hasImages() ? 4.0 / 3.0 : 1.0;
  }
  return 1.0;
}

bool ResultState::operator==(const ResultState& other) const {
  return isInitial == other.isInitial && viewType == other.viewType && numberColumns == other.numberColumns &&
         sortingOption == other.sortingOption && groupingOption == other.groupingOption &&
         sortingDirection == other.sortingDirection && activeDesign == other.activeDesign;
}

ResultCubit::ResultCubit(std::shared_ptr<SnackbarMessengerCubit> snackbars)
    : Cubit(ResultState::initial()), snackbars_(std::move(snackbars)) {}

ResultState ResultCubit::changed() const {
  ResultState next = state();
  next.isInitial = false;
  return next;
}

Design ResultCubit::fixMissingDesignOfPlant(Design design, const std::optional<Plant>& plant) {
  if (design == Design::Photo && plant && !plant->hasImages()) return Design::PhotoCircle;
  return design;
}

void ResultCubit::selectPlant(Plant plant) {
  ResultState next = changed();
  next.activeDesign = fixMissingDesignOfPlant(Design::BrackelunTCG, plant);
  next.plant = std::move(plant);
  emit(std::move(next));
}

void ResultCubit::changeActiveDesign(Design design) {
  ResultState next = changed();
  next.activeDesign = fixMissingDesignOfPlant(design, state().plant);
  logger().debug("ChangeActiveDesign: Gewünschtes Design: " + std::string(designName(design)) +
                 ", Geändertes Design: " + std::string(designName(next.activeDesign)));
  emit(std::move(next));
  logger().debug("Neuer Zustand: " + std::string(designName(state().activeDesign)));
}

void ResultCubit::toggleDesign() {
  const int position = static_cast<int>(state().activeDesign);
  changeActiveDesign(static_cast<Design>((position + 1) % 5));
}

void ResultCubit::toggleDesignReverse() {
  const int position = static_cast<int>(state().activeDesign);
  ResultState next = changed();
  next.activeDesign = static_cast<Design>(((position - 1) % 4 + 4) % 4);
  emit(std::move(next));
}

void ResultCubit::sorting(SortingOption option) {
  ResultState next = changed();
  next.sortingOption = option;
  emit(std::move(next));
}

void ResultCubit::toggleSorting() {
  const auto option = static_cast<SortingOption>((static_cast<int>(state().sortingOption) + 1) % 4);
  sorting(option);
  if (!snackbars_) return;
  SnackbarRequest request;
  request.message = tr("tSORTED_BY") + ": " + tr(std::string(sortingOptionLabelKey(option)));
  request.duration = std::chrono::seconds(2);
  request.style = SnackbarStyle::primary;
  snackbars_->showSnackbar(std::move(request));
}

void ResultCubit::sortingDirection(SortingDirection direction) {
  ResultState next = changed();
  next.sortingDirection = direction;
  emit(std::move(next));
}

void ResultCubit::toggleSortingDirection() {
  sortingDirection(state().sortingDirection == SortingDirection::ASC ? SortingDirection::DESC : SortingDirection::ASC);
}

void ResultCubit::grouping(GroupingOption option) {
  ResultState next = changed();
  next.groupingOption = option;
  emit(std::move(next));
}

void ResultCubit::toggleGrouping() {
  grouping(static_cast<GroupingOption>((static_cast<int>(state().groupingOption) + 1) % 4));
}

void ResultCubit::gridView(GridColumns columns) {
  ResultState next = changed();
  next.viewType = ViewType::GridView;
  next.numberColumns = columns;
  emit(std::move(next));
}

void ResultCubit::setColumnsFromInt(int count) {
  ResultState next = changed();
  next.numberColumns = gridColumnsFromInt(std::clamp(count, 1, 4));
  emit(std::move(next));
}

namespace {
ResultState withViewType(ResultState state, ViewType type) {
  state.viewType = type;
  return state;
}
}  // namespace

void ResultCubit::listView() { emit(withViewType(changed(), ViewType::ListView)); }
void ResultCubit::listViewExpanded() { emit(withViewType(changed(), ViewType::ListViewExpanded)); }
void ResultCubit::listViewCardSmall() { emit(withViewType(changed(), ViewType::ListViewCardSmall)); }
void ResultCubit::listViewCardLarge() { emit(withViewType(changed(), ViewType::ListViewCardLarge)); }

}  // namespace grv
