#include <gtest/gtest.h>

#include "app/3_domain/core/failures/auth_failures.h"
#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/core/failures/forum_failures.h"
#include "app/3_domain/core/failures/plant_report_failures.h"
#include "app/3_domain/core/failures/report_failures.h"

namespace grv {
namespace {

std::string bracketed(std::string_view key) {
  std::string out(1, '[');
  out.append(key);
  out.push_back(']');
  return out;
}

TEST(DBFailure, LabelsAndMessageKeysOfEveryMember) {
  struct Case {
    DBFailure failure;
    std::string label;
    std::string message;  // through a translator that brackets keys
  };
  const Case cases[] = {
      {DBFailure::noUser(), "NoUser", "[tNO_USER_FOUND]"},
      {DBFailure::sessionExpired(), "SessionExpired", "[tSESSION_EXPIRED_DETAIL]"},
      {DBFailure::notFound(), "NotFound", "[tNOT_FOUND_OR_DELETED]"},
      {DBFailure::notFound(""), "NotFound()", "[tNOT_FOUND_OR_DELETED]"},
      {DBFailure::notFound("garden:7"), "NotFound(garden:7)", "[tNOT_FOUND_OR_DELETED]"},
      {DBFailure::noInternet(), "NoInternet", "[tNO_INTERNET]"},
      {DBFailure::plantNotFound(), "PlantNotFound", "[tPLANT_NOT_FOUND]"},
      {DBFailure::emptyData(), "EmptyData", "[tEMPTY_DATA]"},
      {DBFailure::update(), "Update", "[tUPDATE_ERROR]"},
      {DBFailure::deleteFailure(), "Delete", "[tDELETE_ERROR]"},
      {DBFailure::upsert(), "Upsert", "[tUPSERT_ERROR]"},
      {DBFailure::insert(), "Insert", "[tINSERT_ERROR]"},
      {DBFailure::ruleDenied("budget exceeded"), "RuleDenied(budget exceeded)", "budget exceeded"},
      {DBFailure::ruleDenied(""), "RuleDenied()", ""},
      {DBFailure::unexpectedWithMessage("CONTEST_FROZEN"), "Unexpected(CONTEST_FROZEN)", "CONTEST_FROZEN"},
      {DBFailure::unexpected(), "Unexpected", "[tUNEXPECTED_ERROR]"},
      {DBFailure::insufficientPermissions(), "InsufficientPermissions", "[tINSUFFICIENT_PERMISSIONS]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.failure.debugLabel(), c.label);
    EXPECT_EQ(c.failure.getMessage(bracketed), c.message) << c.label;
  }
  EXPECT_NE(DBFailure::unexpectedWithMessage("CONTEST_NOT_OPEN").debugLabel().find("CONTEST_NOT_OPEN"),
            std::string::npos);
}

TEST(DBFailure, ComparesByIdentityOnly) {
  const auto a = DBFailure::unexpected();
  const auto b = DBFailure::unexpected();
  EXPECT_NE(a, b);
  const auto copy = a;
  EXPECT_EQ(copy, a);
  EXPECT_TRUE(a.is(DBFailure::Kind::UnexpectedFailure));
}

TEST(AuthFailure, Labels) {
  EXPECT_EQ(auth::AuthFailure::server().debugLabel(), "Server");
  EXPECT_EQ(auth::AuthFailure::authServer("rate limit").debugLabel(), "AuthServer: rate limit");
  EXPECT_EQ(auth::AuthFailure::authUnknown("x").debugLabel(), "AuthUnknown: x");
  EXPECT_EQ(auth::AuthFailure::guestMergeTargetHasData().debugLabel(), "GuestMergeTargetHasData");
  EXPECT_EQ(auth::AuthFailure::invalidEmailAndPasswordCombination().debugLabel(),
            "InvalidEmailAndPasswordCombination");
  EXPECT_NE(auth::AuthFailure::weakPassword(), auth::AuthFailure::weakPassword());
}

TEST(ContentFailure, EqualByMemberAndMessageWithLabelledTextForm) {
  EXPECT_EQ(content::Failure::cache("disk"), content::Failure::cache("disk"));
  EXPECT_NE(content::Failure::cache("disk"), content::Failure::server("disk"));
  EXPECT_NE(content::Failure::server("a"), content::Failure::server("b"));
  EXPECT_EQ(content::Failure::permission("not owner").toString(), "NotePermissionFailure: not owner");
  EXPECT_EQ(content::Failure::invalidInput("not in the cloud").debugLabel(), "NoteInvalidInputFailure");
  EXPECT_NE(review::Failure::server(), review::Failure::server());
}

TEST(PlantReportAndReportFailures, KeysAndTextForms) {
  const PlantReportFailure rate(PlantReportFailure::Kind::PlantReportRateLimitFailure, "RATE_LIMIT hit");
  EXPECT_EQ(rate.messageKey(), "tPLANT_REPORT_ERR_RATE_LIMIT");
  EXPECT_EQ(rate.toString(), "PlantReportFailure(PlantReportRateLimitFailure): RATE_LIMIT hit");
  EXPECT_EQ(PlantReportFailure(PlantReportFailure::Kind::PlantReportNetworkFailure, "").messageKey(),
            "tFEATURE_NEEDS_INTERNET");
  EXPECT_EQ(ReportFailure::duplicate("dup").toString(), "ReportFailure: dup");
}

TEST(ForumFailure, MessageKeysIncludingBountyCodes) {
  using K = ForumFailure::Kind;
  EXPECT_EQ(ForumFailure(K::ForumNetworkFailure, "").messageKey(), "tFEATURE_NEEDS_INTERNET");
  EXPECT_EQ(ForumFailure(K::ForumLockedFailure, "post").messageKey(), "tFORUM_ERR_LOCKED");
  EXPECT_EQ(ForumFailure(K::ForumServerFailure, "").messageKey(), "tFORUM_ERR_GENERIC");
  const std::pair<const char*, const char*> bounty[] = {
      {"forum_bounty_insufficient", "tFORUM_BOUNTY_ERR_INSUFFICIENT"},
      {"forum_bounty_open", "tFORUM_BOUNTY_ERR_OPEN"},
      {"forum_bounty_has_answers", "tFORUM_BOUNTY_ERR_HAS_ANSWERS"},
      {"forum_bounty_not_yours", "tFORUM_BOUNTY_ERR_CLOSED"},
      {"something_else", "tFORUM_BOUNTY_ERR_CLOSED"},
  };
  for (auto [code, key] : bounty) EXPECT_EQ(ForumFailure::bounty("award", code).messageKey(), key) << code;
  EXPECT_EQ(ForumFailure(K::ForumLockedFailure, "createPost: locked").toString(),
            "ForumFailure(ForumLockedFailure): createPost: locked");
}

TEST(DataExceptions, TextForms) {
  EXPECT_STREQ(ServerException("boom").what(), "ServerException: boom");
  EXPECT_STREQ(GardenModelTooLargeException(60'000'000).what(), "GardenModelTooLargeException(57 MB > 50 MB)");
  EXPECT_FALSE(GardenModelTooLargeException::isTooLarge(52'428'800));
  EXPECT_TRUE(GardenModelTooLargeException::isTooLarge(52'428'801));
  EXPECT_STREQ(MapWatercolorException("tile").what(), "MapWatercolorException(tile)");
  EXPECT_STREQ(MapWatercolorException("tile", "404").what(), "MapWatercolorException(tile: 404)");
  EXPECT_STREQ(OutboxDropException("RLS denied").what(), "OutboxDropException: RLS denied");
  EXPECT_STREQ(OutboxDropException("RLS denied", content::Failure::permission("no")).what(),
               "OutboxDropException: RLS denied | cause: NotePermissionFailure: no");
  EXPECT_STREQ(OutboxRetryException("later", "timeout").what(), "OutboxRetryException: later | cause: timeout");
  EXPECT_STREQ(TranslationRequestException(TranslationErrorReason::dailyLimit, "429").what(),
               "TranslationRequestException(TranslationErrorReason.dailyLimit, 429)");
  EXPECT_STREQ(GardenStrategyException("x").what(), "GardenStrategyException: x");
}

}  // namespace
}  // namespace grv
