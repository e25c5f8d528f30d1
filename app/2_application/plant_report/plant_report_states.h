#pragma once
// The states of the report review page and of the reviewer administration sheet. Immutable
// values; copyWith replaces what it is given. The error key and the filter are given as
// functions answering the new value, so that they can be set to none.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/3_domain/repositories/plant_report_repository.h"

namespace grv {

struct PlantReportReviewState {
  std::optional<PlantReportStatus> filter = PlantReportStatus::open;  // none: all reports
  bool loading = false;                                               // a list is being fetched
  std::vector<PlantReport> reports;
  std::set<std::string> busyIds;         // reports whose review request runs
  std::optional<std::string> errorKey;  // message key of the last failure, until cleared

  struct Patch {
    std::optional<std::set<std::string>> busyIds;
    std::function<std::optional<std::string>()> errorKey;
    std::function<std::optional<PlantReportStatus>()> filter;
    std::optional<bool> loading;
    std::optional<std::vector<PlantReport>> reports;
  };
  PlantReportReviewState copyWith(Patch patch) const {
    PlantReportReviewState next = *this;
    if (patch.busyIds) next.busyIds = std::move(*patch.busyIds);
    if (patch.errorKey) next.errorKey = patch.errorKey();
    if (patch.filter) next.filter = patch.filter();
    if (patch.loading) next.loading = *patch.loading;
    if (patch.reports) next.reports = std::move(*patch.reports);
    return next;
  }
  bool operator==(const PlantReportReviewState&) const = default;
};

struct PlantReportAdminState {
  bool loading = false;
  std::optional<PlantReportSettings> settings;
  std::vector<PlantReportUser> reviewers;
  std::vector<PlantReportUser> searchHits;
  std::optional<std::string> errorKey;

  struct Patch {
    std::function<std::optional<std::string>()> errorKey;
    std::optional<bool> loading;
    std::optional<std::vector<PlantReportUser>> reviewers;
    std::optional<std::vector<PlantReportUser>> searchHits;
    std::optional<PlantReportSettings> settings;
  };
  PlantReportAdminState copyWith(Patch patch) const {
    PlantReportAdminState next = *this;
    if (patch.errorKey) next.errorKey = patch.errorKey();
    if (patch.loading) next.loading = *patch.loading;
    if (patch.reviewers) next.reviewers = std::move(*patch.reviewers);
    if (patch.searchHits) next.searchHits = std::move(*patch.searchHits);
    if (patch.settings) next.settings = std::move(*patch.settings);
    return next;
  }
  bool operator==(const PlantReportAdminState&) const = default;
};

}  // namespace grv
