#include <gtest/gtest.h>

#include "backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

namespace {
std::string codeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const BackendException& e) {
    return e.code().value_or("");
  }
  return "no error";
}
}  // namespace

TEST(EmbeddedAuth, SignUpSignInRefreshExpiryAndSignOut) {
  FakeScheduler time;
  EmbeddedOptions options;
  options.auth.autoRefresh = false;
  auto b = EmbeddedBackend::inMemory(time, options);
  b->declareTable(TableDef("notes").key("id").owner("user_id").col("title", ColumnType::text));
  std::vector<std::string> events;
  auto early = b->auth().authStateChanges().listen([&](const AuthState& s) { events.emplace_back(authChangeEventName(s.event)); });

  auto up = run(b->auth().signUp("ann@example.org", "garden-1", {{"needs_onboarding", true}}));
  ASSERT_TRUE(up.session);
  EXPECT_EQ(up.user->userMetadata["needs_onboarding"], true);
  EXPECT_TRUE(up.user->emailConfirmedAt);  // confirmed at once
  EXPECT_EQ(codeOf([&] { run(b->auth().signUp("ann@example.org", "garden-1")); }), "user_already_exists");
  EXPECT_EQ(codeOf([&] { run(b->auth().signUp("weak@example.org", "123")); }), "weak_password");
  EXPECT_EQ(codeOf([&] { run(b->auth().signInWithPassword("ann@example.org", "wrong")); }), "invalid_credentials");
  EXPECT_EQ(codeOf([&] { run(b->auth().signInWithPassword("nobody@example.org", "garden-1")); }), "invalid_credentials");

  auto in = run(b->auth().signInWithPassword("ann@example.org", "garden-1"));
  run(b->from("notes").insert({{"title", "a"}}).execute());

  // an expired access token is refused with the markers that lead to a refresh
  time.advance(std::chrono::hours(2));
  try {
    run(b->from("notes").select().execute());
    FAIL();
  } catch (const BackendException& e) {
    EXPECT_NE(std::string(e.what()).find("PGRST301"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("JWT expired"), std::string::npos);
  }
  const std::string oldRefresh = in.session->refreshToken;
  auto refreshed = run(b->auth().refreshSession());
  EXPECT_NE(refreshed.session->accessToken, in.session->accessToken);
  EXPECT_EQ(run(b->from("notes").select().execute()).size(), 1u);
  // a used refresh token does not work twice
  EXPECT_EQ(codeOf([&] { run(b->auth().recoverSession(Json{{"access_token", "x"}, {"refresh_token", oldRefresh}, {"expires_at", 0}, {"user", up.user->toJson()}}.dump())); }),
            "refresh_token_already_used");
  EXPECT_FALSE(b->auth().currentSession());  // a refused refresh ends the session

  auto again = run(b->auth().signInWithPassword("ann@example.org", "garden-1"));
  const std::string stored = again.session->toJson().dump();
  run(b->auth().signOut());
  EXPECT_FALSE(b->auth().currentSession());
  time.advance(std::chrono::hours(2));  // the stored access token has run out, so recovery must refresh
  EXPECT_EQ(codeOf([&] { run(b->auth().recoverSession(stored)); }), "refresh_token_not_found");  // signed out on the service too

  // a late listener hears the latest event first
  std::vector<std::string> late;
  auto sub = b->auth().authStateChanges().listen([&](const AuthState& s) { late.emplace_back(authChangeEventName(s.event)); });
  EXPECT_EQ(late, std::vector<std::string>{"SIGNED_OUT"});
  EXPECT_EQ(events.front(), "SIGNED_IN");  // nothing was announced before the sign-up
  EXPECT_NE(std::find(events.begin(), events.end(), "TOKEN_REFRESHED"), events.end());
}

TEST(EmbeddedAuth, GuestUpgradeOtpResendAndPkceRecovery) {
  FakeScheduler time;
  EmbeddedOptions options;
  options.autoConfirm = false;
  auto b = EmbeddedBackend::inMemory(time, options);

  auto guest = run(b->auth().signInAnonymously());
  ASSERT_TRUE(guest.user->isAnonymous);
  auto user = run(b->auth().updateUser({.email = "guest@example.org", .password = "garden-1", .data = Json{{"needs_onboarding", true}}}));
  EXPECT_EQ(user.id, guest.user->id);  // same user keeps its data
  EXPECT_EQ(user.newEmail, "guest@example.org");
  ASSERT_EQ(b->sentMails().size(), 1u);
  EXPECT_EQ(codeOf([&] { run(b->auth().resend(OtpType::emailChange, "guest@example.org")); }), "over_email_send_rate_limit");
  time.advance(std::chrono::seconds(61));
  run(b->auth().resend(OtpType::emailChange, "guest@example.org"));
  auto verified = run(b->auth().verifyOtp(OtpType::emailChange, "guest@example.org", b->sentMails().back().token));
  EXPECT_EQ(verified.user->email, "guest@example.org");
  EXPECT_FALSE(verified.user->isAnonymous);

  // sign-up waits for confirmation; the mailed code confirms
  auto pending = run(b->auth().signUp("new@example.org", "garden-1"));
  EXPECT_FALSE(pending.session);
  EXPECT_EQ(codeOf([&] { run(b->auth().signInWithPassword("new@example.org", "garden-1")); }), "email_not_confirmed");
  EXPECT_EQ(codeOf([&] { run(b->auth().verifyOtp(OtpType::signup, "new@example.org", "000000x")); }), "otp_expired");
  run(b->auth().verifyOtp(OtpType::signup, "new@example.org", b->sentMails().back().token));
  run(b->auth().signInWithPassword("new@example.org", "garden-1"));

  // password reset through the PKCE code of the mailed link
  std::vector<std::string> events;
  auto sub = b->auth().authStateChanges().listen([&](const AuthState& s) { events.emplace_back(authChangeEventName(s.event)); });
  run(b->auth().resetPasswordForEmail("new@example.org", "app://reset-password"));
  const std::string code = b->sentMails().back().authCode;
  ASSERT_FALSE(code.empty());
  run(b->auth().exchangeCodeForSession(code));
  EXPECT_EQ(events.back(), "PASSWORD_RECOVERY");
  run(b->auth().updateUser({.password = "garden-2"}));
  run(b->auth().signInWithPassword("new@example.org", "garden-2"));
  EXPECT_EQ(codeOf([&] { run(b->auth().exchangeCodeForSession(code)); }), "pkce_verifier_missing");
}

TEST(EmbeddedStorage, RoundTripAndNamesThatWouldLeaveTheBucket) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  b->declareBucket({.name = "plant-images"});
  run(b->auth().signInAnonymously());
  auto bucket = b->storage("plant-images");
  EXPECT_EQ(run(bucket.upload("u1/leaf.jpg", "JPEGDATA", {.contentType = "image/jpeg"})), "plant-images/u1/leaf.jpg");
  EXPECT_EQ(run(bucket.download("u1/leaf.jpg")), QByteArray("JPEGDATA"));
  EXPECT_EQ(codeOf([&] { run(bucket.upload("u1/leaf.jpg", "X")); }), "Duplicate");
  run(bucket.upload("u1/leaf.jpg", "NEW", {.upsert = true}));
  EXPECT_EQ(run(bucket.download("u1/leaf.jpg")), QByteArray("NEW"));
  auto listed = run(bucket.list("u1"));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "leaf.jpg");
  EXPECT_EQ(listed[0].metadata["size"], 3);
  EXPECT_NE(run(bucket.createSignedUrl("u1/leaf.jpg", 60)).find("/storage/v1/object/sign/plant-images/u1/leaf.jpg?token="), std::string::npos);
  // Many paths in one request: a path that cannot be signed is an answer of its own, not a failure.
  auto batch = run(bucket.createSignedUrls({"u1/leaf.jpg", "u1/missing.jpg", "../escape.txt"}, 60));
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[0].path, "u1/leaf.jpg");
  EXPECT_NE(batch[0].signedUrl.value_or("").find("/storage/v1/object/sign/plant-images/u1/leaf.jpg?token="), std::string::npos);
  EXPECT_EQ(batch[1].error, "Object not found");
  EXPECT_FALSE(batch[1].signedUrl);
  EXPECT_TRUE(batch[2].error.has_value());
  EXPECT_EQ(codeOf([&] { run(b->storage("no-such-bucket").createSignedUrls({"a"}, 60)); }), "Bucket not found");
  for (const char* bad : {"../escape.txt", "u1/../../x", "/etc/passwd", "a/./b", "a\\b", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(codeOf([&] { run(bucket.upload(bad, "x")); }), "InvalidKey");
    EXPECT_EQ(codeOf([&] { run(bucket.download(bad)); }), "InvalidKey");
  }
  EXPECT_EQ(codeOf([&] { run(b->storage("..").download("x")); }), "InvalidKey");
  EXPECT_EQ(run(bucket.remove({"u1/leaf.jpg", "u1/missing.jpg"})), std::vector<std::string>{"u1/leaf.jpg"});
  EXPECT_EQ(codeOf([&] { run(bucket.download("u1/leaf.jpg")); }), "not_found");
}

TEST(EmbeddedStorage, OnlyOwnersChangeObjectsAndPrivateBucketsShowThemOnlyToTheirOwners) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  b->declareBucket({.name = "note-photo", .mayRead = [](EmbeddedBackend&, const CallContext&, const std::string& path) {
                      return path.starts_with("shared/");  // a declared policy: everybody signed in reads these
                    }});
  b->declareBucket({.name = "plant-thumbs", .isPublic = true});
  auto ann = run(b->auth().signUp("ann@example.org", "garden-1")).user->id;
  b->declareBucket({.name = "catalogue", .mayWrite = [ann](EmbeddedBackend&, const CallContext& caller, const std::string&) {
                      return caller.userId == ann;  // staff alone
                    }});
  auto notes = b->storage("note-photo");
  auto thumbs = b->storage("plant-thumbs");
  auto catalogue = b->storage("catalogue");
  run(notes.upload("ann/a.jpg", "ANN"));
  run(notes.upload("shared/s.jpg", "SHARED"));
  run(thumbs.upload("ann/t.jpg", "THUMB"));
  run(catalogue.upload("1/leaf.jpg", "LEAF"));
  EXPECT_EQ(codeOf([&] { run(b->storage("no-such-bucket").upload("x.jpg", "X")); }), "Bucket not found");

  auto names = [](const std::vector<StoredFile>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.name);
    return out;
  };
  run(b->auth().signUp("bob@example.org", "garden-1"));
  // Bob may neither replace nor remove Ann's objects, in any bucket
  EXPECT_EQ(codeOf([&] { run(notes.upload("ann/a.jpg", "BOB", {.upsert = true})); }), "Unauthorized");
  EXPECT_EQ(codeOf([&] { run(notes.upload("ann/a.jpg", "BOB")); }), "Duplicate");
  EXPECT_EQ(codeOf([&] { run(thumbs.upload("ann/t.jpg", "BOB", {.upsert = true})); }), "Unauthorized");
  EXPECT_TRUE(run(notes.remove({"ann/a.jpg"})).empty());
  EXPECT_TRUE(run(thumbs.remove({"ann/t.jpg"})).empty());
  // nor read a private object, see it listed, or sign its address
  EXPECT_EQ(codeOf([&] { run(notes.download("ann/a.jpg")); }), "not_found");
  EXPECT_EQ(codeOf([&] { run(notes.createSignedUrl("ann/a.jpg", 60)); }), "not_found");
  EXPECT_TRUE(run(notes.list("ann")).empty());
  EXPECT_EQ(names(run(notes.list())), std::vector<std::string>{"shared"});
  // what a policy or a public bucket allows
  EXPECT_EQ(run(notes.download("shared/s.jpg")), QByteArray("SHARED"));
  EXPECT_EQ(run(thumbs.download("ann/t.jpg")), QByteArray("THUMB"));
  EXPECT_EQ(codeOf([&] { run(catalogue.upload("2/bark.jpg", "BOB")); }), "Unauthorized");
  run(notes.upload("bob/b.jpg", "BOB"));  // his own objects he may store

  run(b->auth().signOut());
  EXPECT_EQ(codeOf([&] { run(notes.download("ann/a.jpg")); }), "not_found");
  EXPECT_EQ(codeOf([&] { run(notes.download("shared/s.jpg")); }), "not_found");
  EXPECT_TRUE(run(notes.list()).empty());
  EXPECT_EQ(run(thumbs.download("ann/t.jpg")), QByteArray("THUMB"));  // public: also without a session
  EXPECT_EQ(names(run(thumbs.list("ann"))), std::vector<std::string>{"t.jpg"});
  EXPECT_EQ(codeOf([&] { run(thumbs.upload("x.jpg", "X")); }), "Unauthorized");

  run(b->auth().signInWithPassword("ann@example.org", "garden-1"));
  EXPECT_EQ(run(notes.download("ann/a.jpg")), QByteArray("ANN"));  // untouched by Bob
  EXPECT_EQ(names(run(notes.list())), (std::vector<std::string>{"ann", "shared"}));
  run(notes.upload("ann/a.jpg", "ANN 2", {.upsert = true}));
  EXPECT_EQ(run(notes.download("ann/a.jpg")), QByteArray("ANN 2"));
  EXPECT_EQ(codeOf([&] { run(notes.download("bob/b.jpg")); }), "not_found");
  EXPECT_EQ(run(notes.remove({"ann/a.jpg", "bob/b.jpg"})), std::vector<std::string>{"ann/a.jpg"});
}

TEST(EmbeddedAuth, OneTimeCodesNeedTheirAddressAndStopAfterFiveWrongOnesAnHour) {
  FakeScheduler time;
  EmbeddedOptions options;
  options.autoConfirm = false;
  auto b = EmbeddedBackend::inMemory(time, options);
  run(b->auth().signUp("ann@example.org", "garden-1"));
  const std::string annCode = b->sentMails().back().token;
  run(b->auth().signUp("bob@example.org", "garden-1"));
  const std::string bobCode = b->sentMails().back().token;

  // a code counts only with its own address
  EXPECT_EQ(codeOf([&] { run(b->auth().verifyOtp(OtpType::signup, "", annCode)); }), "validation_failed");
  EXPECT_EQ(codeOf([&] { run(b->auth().verifyOtp(OtpType::signup, "bob@example.org", annCode)); }), "otp_expired");

  for (int i = 0; i < 4; ++i)  // with the one above: five wrong codes for Bob
    EXPECT_EQ(codeOf([&] { run(b->auth().verifyOtp(OtpType::signup, "bob@example.org", "wrong")); }), "otp_expired");
  EXPECT_EQ(codeOf([&] { run(b->auth().verifyOtp(OtpType::signup, "bob@example.org", bobCode)); }), "over_request_rate_limit");
  EXPECT_FALSE(b->auth().currentSession());
  run(b->auth().verifyOtp(OtpType::signup, "ann@example.org", annCode));  // another address is not held up
  ASSERT_TRUE(b->auth().currentSession());

  time.advance(std::chrono::minutes(59));
  EXPECT_EQ(codeOf([&] { run(b->auth().verifyOtp(OtpType::signup, "bob@example.org", bobCode)); }), "over_request_rate_limit");
  time.advance(std::chrono::minutes(1));
  run(b->auth().verifyOtp(OtpType::signup, "bob@example.org", bobCode));
  EXPECT_EQ(b->auth().currentUser()->email, "bob@example.org");
}

TEST(EmbeddedRealtime, ChangesReachSubscribedChannelsOfTheRowsOwner) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  b->declareTable(TableDef("notes").key("id").owner("user_id").col("title", ColumnType::text).col("n", ColumnType::integer));
  run(b->auth().signUp("a@example.org", "garden-1"));

  std::vector<std::string> seen;
  std::vector<std::string> statuses;
  auto ch = b->channel("safe:notes:a");
  ch->onPostgresChanges({ChangeEvent::all, "public", "notes"}, [&](const PostgresChange& c) {
    seen.push_back(c.eventType + ":" + (c.eventType == "DELETE" ? c.oldRecord : c.newRecord)["title"].get<std::string>());
  });
  std::vector<std::string> filtered;
  ch->onPostgresChanges({ChangeEvent::update, "public", "notes", "n=gt.5"}, [&](const PostgresChange& c) {
    filtered.push_back(c.newRecord["title"].get<std::string>());
  });
  ch->subscribe([&](ChannelStatus s, const std::optional<BackendException>&) { statuses.emplace_back(channelStatusName(s)); });
  time.flush();
  EXPECT_EQ(statuses, std::vector<std::string>{"SUBSCRIBED"});

  const auto id = run(b->from("notes").insert({{"title", "one"}, {"n", 1}}).select("id").single())["id"];
  run(b->from("notes").update({{"title", "two"}, {"n", 9}}).eq("id", id).execute());
  run(b->from("notes").remove().eq("id", id).execute());
  EXPECT_TRUE(seen.empty());  // delivered on the next turn, not inside the write
  time.flush();
  EXPECT_EQ(seen, (std::vector<std::string>{"INSERT:one", "UPDATE:two", "DELETE:two"}));
  EXPECT_EQ(filtered, std::vector<std::string>{"two"});

  // another user's rows do not reach this channel
  run(b->auth().signUp("b@example.org", "garden-1"));
  run(b->from("notes").insert({{"title", "bob's"}}).execute());
  time.flush();
  EXPECT_EQ(seen.size(), 3u);

  run(b->removeChannel(ch));
  EXPECT_EQ(statuses.back(), "CLOSED");
}

// A sign-out leaves the user's channels at once, also when the service never hears of it (its
// tokens then still hold there): the channel hears none of the user's rows afterwards.
TEST(EmbeddedRealtime, ASignOutLeavesTheUsersChannelsAtOnceWhateverTheServiceAnswers) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  b->declareTable(TableDef("notes").key("id").owner("user_id").col("title", ColumnType::text));
  run(b->auth().signUp("a@example.org", "garden-1"));
  std::vector<std::string> seen;
  std::vector<std::string> statuses;
  auto ch = b->channel("notes:a");
  ch->onPostgresChanges({ChangeEvent::all, "public", "notes"}, [&](const PostgresChange& c) { seen.push_back(c.eventType); });
  ch->subscribe([&](ChannelStatus s, const std::optional<BackendException>&) { statuses.emplace_back(channelStatusName(s)); });
  time.flush();
  ASSERT_EQ(statuses, std::vector<std::string>{"SUBSCRIBED"});

  b->failNext("/auth/v1/logout", 1);
  run(b->auth().signOut());
  EXPECT_FALSE(b->auth().currentSession());
  EXPECT_EQ(statuses, (std::vector<std::string>{"SUBSCRIBED", "CLOSED"}));

  auto other = b->createShortLivedClient();
  run(other->auth().signInWithPassword("a@example.org", "garden-1"));
  run(other->from("notes").insert({{"title", "later"}}).execute());
  time.flush();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(statuses.size(), 2u);
}

TEST(EmbeddedRealtime, BroadcastAndPresenceBetweenChannelsOfOneTopic) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  run(b->auth().signInAnonymously());
  auto one = b->channel("room");
  auto two = b->channel("room");
  std::vector<Json> got;
  two->onBroadcast("wave", [&](const Json& p) { got.push_back(p); });
  one->subscribe();
  two->subscribe();
  time.flush();
  run(one->sendBroadcast("wave", {{"from", "one"}}));
  time.flush();
  EXPECT_EQ(got, std::vector<Json>{Json({{"from", "one"}})});
  run(one->track({{"name", "Ann"}}));
  EXPECT_EQ(two->presenceState().size(), 1u);
  run(one->untrack());
  EXPECT_TRUE(two->presenceState().empty());
}
