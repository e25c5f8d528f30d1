#pragma once
// ResultCubit: how plant search results and favourites are presented (layout, columns, sort,
// grouping, card design) and the plant last opened from a result list. Shared by the results and
// the favourites for the life of the process; nothing is stored.
#include <memory>
#include <optional>

#include "app/2_application/result/result_options.h"
#include "app/3_domain/entities/plant.h"
#include "platform/state/cubit.h"

namespace grv {

class SnackbarMessengerCubit;

struct ResultState {
  ViewType viewType = ViewType::ListViewCardLarge;
  GridColumns numberColumns = GridColumns::one;
  SortingOption sortingOption = SortingOption::PLANTNAME;
  SortingDirection sortingDirection = SortingDirection::ASC;
  GroupingOption groupingOption = GroupingOption::NONE;
  Design activeDesign = Design::BrackelunTCG;
  std::optional<Plant> plant;  // not part of equality
  bool isInitial = false;      // the initial state, which never equals a later one

  static ResultState initial();
  // Width to height of one card in the active design.
  double activeDesignAspectRatio() const;
  // Equal layout, columns, sort, direction, grouping and design (the plant takes no part).
  bool operator==(const ResultState& other) const;
};

class ResultCubit : public Cubit<ResultState> {
 public:
  // `snackbars` shows the "sorted by" message of toggleSorting (none: no message).
  explicit ResultCubit(std::shared_ptr<SnackbarMessengerCubit> snackbars = nullptr);

  // PhotoCircle for Photo with a plant that has no pictures; otherwise the design unchanged.
  static Design fixMissingDesignOfPlant(Design design, const std::optional<Plant>& plant);

  void selectPlant(Plant plant);
  void changeActiveDesign(Design design);
  void toggleDesign();
  void toggleDesignReverse();
  void sorting(SortingOption option);
  // The next sort option (PLANTNAME after GROWRATE), then a 2 s message "Sorted by: <option>".
  void toggleSorting();
  void sortingDirection(SortingDirection direction);
  void toggleSortingDirection();
  void grouping(GroupingOption option);
  void toggleGrouping();
  void gridView(GridColumns columns);
  // The count clamped to 1..4; the layout is not changed.
  void setColumnsFromInt(int count);
  void listView();
  void listViewExpanded();
  void listViewCardSmall();
  void listViewCardLarge();

 private:
  ResultState changed() const;  // a copy that is no longer the initial state
  std::shared_ptr<SnackbarMessengerCubit> snackbars_;
};

}  // namespace grv
