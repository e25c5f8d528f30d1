#include <gtest/gtest.h>

#include "app/2_application/plant_report/plant_report_states.h"

using namespace grv;

TEST(PlantReportStates, CopyWithKeepsWhatIsNotGivenAndClearsTheErrorAndFilterThroughFunctions) {
  const PlantReportReviewState initial;
  EXPECT_EQ(initial.filter, PlantReportStatus::open);
  const auto failed = initial.copyWith({.errorKey = [] { return std::optional<std::string>("tPLANT_REPORT_ERR_UNKNOWN"); },
                                        .loading = true});
  EXPECT_EQ(failed.errorKey, "tPLANT_REPORT_ERR_UNKNOWN");
  EXPECT_TRUE(failed.loading);
  const auto all = failed.copyWith({.errorKey = [] { return std::optional<std::string>(); },
                                    .filter = [] { return std::optional<PlantReportStatus>(); }});
  EXPECT_EQ(all.errorKey, std::nullopt);
  EXPECT_EQ(all.filter, std::nullopt);
  EXPECT_TRUE(all.loading) << "not given, kept";
  EXPECT_EQ(all.copyWith({}), all);

  const PlantReportAdminState admin;
  const auto loaded = admin.copyWith({.settings = PlantReportSettings{12, 3}});
  EXPECT_EQ(loaded.settings, (PlantReportSettings{12, 3}));
  EXPECT_EQ(loaded.copyWith({.loading = true}).settings, loaded.settings);
}
