#pragma once
// The search page's small holders: SearchDomainCubit (plants or animals, app-wide) and
// SearchtabControllerCubit (the page index inside one search page, which publishes into it
// directly: 0 on a domain change, the page the user moves to, 1 after an assistant search).
#include "platform/state/cubit.h"

namespace grv {

enum class SearchDomain { plants, animals };

class SearchDomainCubit : public Cubit<SearchDomain> {
 public:
  SearchDomainCubit() : Cubit(SearchDomain::plants) {}
  // Publishes the domain only when it differs from the current one.
  void select(SearchDomain domain) {
    if (domain != state()) emit(domain);
  }
  void showPlants() { select(SearchDomain::plants); }
  void showAnimals() { select(SearchDomain::animals); }
};

class SearchtabControllerCubit : public Cubit<int> {
 public:
  SearchtabControllerCubit() : Cubit(0) {}
};

}  // namespace grv
