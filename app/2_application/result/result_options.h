#pragma once
// How plant results and favourites are shown: layout, columns, sort, grouping and card design.
// Each enumeration is listed in the order the cycling operations follow.
#include <string_view>

namespace grv {

enum class ViewType { ListView, ListViewExpanded, ListViewCardSmall, ListViewCardLarge, GridView };
enum class GridColumns { one, two, three, four };
enum class SortingOption { PLANTNAME, LATINNAME, HEIGHT, GROWRATE };
enum class SortingDirection { ASC, DESC };
enum class GroupingOption { NONE, CATEGORY, LAYER, FAMILY };
enum class Design { BrackelunTCG, Cap, Circle, PhotoFruit, PhotoBlossomF, Grovanthelcard, Mandala, Photo, PhotoCircle };

// The value's name as written above ("PLANTNAME", "CATEGORY", "PhotoFruit", ...).
std::string_view sortingOptionName(SortingOption option);
std::string_view groupingOptionName(GroupingOption option);
// The translation key of an option's name: "t" and the name ("tPLANTNAME", ...).
std::string_view sortingOptionLabelKey(SortingOption option);
std::string_view designName(Design design);

// 1 to 4 columns; any other number throws std::invalid_argument
// "Ungültige Anzahl von Spalten: <count>".
GridColumns gridColumnsFromInt(int count);
int gridColumnsToInt(GridColumns columns);

}  // namespace grv
