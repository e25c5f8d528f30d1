#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/4_infrastructure/backend/account_tables.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

namespace {

EmbeddedOptions withStorageIn(const QTemporaryDir& folder) {
  EmbeddedOptions options;
  options.storageDir = folder.path().toStdString();
  return options;
}

// Two registered accounts on the embedded backend with every table of the app; the client is
// signed in as whoever signed in last.
struct AccountWorld {
  FakeScheduler time;
  QTemporaryDir storage;  // the stored objects' files
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time, withStorageIn(storage));
  std::string ann, bob;

  AccountWorld() {
    declareEmbeddedBackendTables(*b);
    bob = run(b->auth().signUp("bob@example.org", "secret-1")).user->id;
    ann = run(b->auth().signUp("ann@example.org", "secret-1")).user->id;
  }
  void as(const std::string& email) { run(b->auth().signInWithPassword(email, "secret-1")); }
  std::string asGuest() {
    run(b->auth().signOut());
    return run(b->auth().signInAnonymously()).user->id;
  }
  // The row as the backend itself holds it.
  Json stored(const std::string& table, const std::string& column, const std::string& id) {
    CallContext system;
    system.service = true;
    QuerySpec q;
    q.table = table;
    q.filters = {Filter::where(column, FilterOp::eq, id)};
    return b->query(system, q).data;
  }
  void setRole(const std::string& id, const std::string& role) {
    CallContext system;
    system.service = true;
    QuerySpec q;
    q.table = "users";
    q.action = QuerySpec::Action::update;
    q.values = {{"role", role}};
    q.filters = {Filter::where("id", FilterOp::eq, id)};
    b->query(system, q);
  }
  Json rpc(const std::string& name, Json params = Json::object()) { return run(b->rpc(name, std::move(params))); }
};

std::optional<BackendException> accountFailure(const std::function<void()>& request) {
  try {
    request();
  } catch (const BackendException& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace

TEST(AccountTables, EveryAccountHasARowThatFollowsItsAddressAndKeepsItsIdThroughAnUpgrade) {
  AccountWorld w;
  const Json annRow = w.stored("users", "id", w.ann).at(0);
  EXPECT_EQ(annRow["email"], "ann@example.org");
  EXPECT_EQ(annRow["role"], "member");
  EXPECT_EQ(annRow["quibets"], 0);
  EXPECT_EQ(annRow["referral_code"].get<std::string>().size(), 8u);
  EXPECT_FALSE(annRow["registered_on"].is_null());

  const std::string guest = w.asGuest();
  EXPECT_TRUE(w.stored("users", "id", guest).at(0)["email"].is_null());
  UserAttributes upgrade;
  upgrade.email = "guest@example.org";
  upgrade.password = "secret-1";
  EXPECT_EQ(run(w.b->auth().updateUser(upgrade)).id, guest);
  EXPECT_EQ(w.stored("users", "id", guest).at(0)["email"], "guest@example.org");
  EXPECT_EQ(w.stored("users", "id", guest).size(), 1u);
}

TEST(AccountTables, OthersReadThePublicColumnsOnlyAndCannotFilterOnTheRest) {
  AccountWorld w;
  run(w.b->from("users").update({{"nickname", "Ann"}, {"bio", "Mulch!"}, {"first_name", "Annette"}}).eq("id", w.ann).execute());
  w.as("bob@example.org");
  const Json others = run(w.b->from("users").select("id,nickname,bio,email,first_name").eq("id", w.ann).single());
  EXPECT_EQ(others["nickname"], "Ann");
  EXPECT_EQ(others["bio"], "Mulch!");
  EXPECT_TRUE(others["email"].is_null());
  EXPECT_TRUE(others["first_name"].is_null());
  EXPECT_EQ(run(w.b->from("users").select("email").eq("id", w.bob).single())["email"], "bob@example.org");
  // a filter or order on a hidden column tells nothing about other rows
  EXPECT_TRUE(run(w.b->from("users").select("id").eq("email", "ann@example.org").execute()).empty());
  EXPECT_TRUE(run(w.b->from("users").select("id").ilike("first_name", "Ann%").execute()).empty());
  EXPECT_EQ(run(w.b->from("users").select("id").order("email").execute()).size(), 1u);
  EXPECT_EQ(run(w.b->from("users").select("id").order("nickname").execute()).size(), 2u);
  // and nobody changes another's row
  run(w.b->from("users").update({{"bio", "hacked"}}).eq("id", w.ann).execute());
  EXPECT_EQ(w.stored("users", "id", w.ann).at(0)["bio"], "Mulch!");
}

TEST(AccountTables, RowRulesOfTheUsersTable) {
  AccountWorld w;
  w.as("bob@example.org");
  run(w.b->from("users").update({{"nickname", "Gardener"}}).eq("id", w.bob).execute());
  w.as("ann@example.org");
  struct Case {
    const char* name;
    Json values;
    std::optional<std::string> code;  // none: accepted
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a nickname taken in another case", {{"nickname", "gARDENER"}}, "23505", "users_nickname_key"},
      {"a free nickname", {{"nickname", "Ann"}}, std::nullopt, ""},
      {"a bio of 200 characters", {{"bio", std::string(200, 'x')}}, std::nullopt, ""},
      {"200 characters beyond ASCII", {{"bio", [] { std::string s; for (int i = 0; i < 200; ++i) s += "é"; return s; }()}}, std::nullopt, ""},
      {"a bio of 201 characters", {{"bio", std::string(201, 'x')}}, "23514", "users_bio_length"},
      {"the role as stored, sent back by a save", {{"role", "member"}, {"last_login", "2026-05-01T10:00:00Z"}}, std::nullopt, ""},
      {"a role of one's own choosing", {{"role", "admin"}}, "42501", "role"},
      {"a balance of one's own choosing", {{"quibets", 1000000}}, "42501", "quibets"},
      {"a referrer of one's own choosing", {{"referred_by", "FRIEND01"}}, "42501", "referred_by"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = accountFailure([&] { run(w.b->from("users").update(c.values).eq("id", w.ann).execute()); });
    EXPECT_EQ(e ? e->code() : std::nullopt, c.code);
    if (e) {
      EXPECT_NE(std::string(e->what()).find(c.text), std::string::npos) << e->what();
    }
  }
  const Json ann = w.stored("users", "id", w.ann).at(0);
  EXPECT_EQ(ann["role"], "member");
  EXPECT_EQ(ann["quibets"], 0);
  EXPECT_EQ(ann["nickname"], "Ann");
}

TEST(AccountTables, ProceduresAnswerAsTheAppExpects) {
  AccountWorld w;
  run(w.b->from("users").update({{"nickname", "Ann"}}).eq("id", w.ann).execute());
  EXPECT_EQ(w.rpc("is_nickname_available", {{"p_nick", "ann"}}), true);  // one's own
  EXPECT_EQ(w.rpc("is_nickname_available", {{"p_nick", "Rosemary"}}), true);
  EXPECT_EQ(w.rpc("check_email_exists", {{"email_input", "ANN@example.org"}}), true);
  EXPECT_EQ(w.rpc("check_email_exists", {{"email_input", " Ann@Example.org  "}}), true) << "compared as sign-in does";
  EXPECT_EQ(w.rpc("check_email_exists", {{"email_input", std::string("ann@example.org\0", 16)}}), false);
  EXPECT_EQ(w.rpc("check_email_exists", {{"email_input", "nobody@example.org"}}), false);
  EXPECT_EQ(w.rpc("check_email_exists", {{"email_input", ""}}), false);
  EXPECT_EQ(accountFailure([&] { w.rpc("check_email_exists"); })->code(), "PGRST202");
  EXPECT_EQ(w.rpc("can_edit_plants"), false);
  for (const char* staff : {"admin", "developer"}) {
    w.setRole(w.ann, staff);
    EXPECT_EQ(w.rpc("can_edit_plants"), true) << staff;
  }

  w.as("bob@example.org");
  EXPECT_EQ(w.rpc("is_nickname_available", {{"p_nick", "ANN"}}), false);
  const std::string annCode = w.stored("users", "id", w.ann).at(0)["referral_code"];
  const std::string bobCode = w.stored("users", "id", w.bob).at(0)["referral_code"];
  std::string lowerAnnCode = annCode;
  for (char& ch : lowerAnnCode) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  struct Referral {
    const char* name;
    std::string code;
    Json answer;
  };
  const std::vector<Referral> referrals = {
      {"blank", "  ", {{"success", false}, {"error", "empty_code"}}},
      {"unknown", "NOPE2345", {{"success", false}, {"error", "invalid_code"}}},
      {"one's own", bobCode, {{"success", false}, {"error", "self_referral"}}},
      {"a friend's, in lower case with blanks", " " + lowerAnnCode + " ",
       {{"success", true}, {"welcome_quibets", kReferralWelcomeQuibets}, {"referrer_milestones_quibets", 0}}},
      {"a second one", annCode, {{"success", false}, {"error", "already_referred"}}},
  };
  for (const auto& r : referrals) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(w.rpc("apply_referral_on_signup", {{"p_code", r.code}}), r.answer);
  }
  const Json bob = w.stored("users", "id", w.bob).at(0);
  EXPECT_EQ(bob["referred_by"], annCode);
  EXPECT_EQ(bob["quibets"], kReferralWelcomeQuibets);
  w.asGuest();
  EXPECT_EQ(w.rpc("apply_referral_on_signup", {{"p_code", annCode}}), Json({{"success", false}, {"error", "guest"}}));
}

TEST(AccountTables, UsageMinutesAddUpOnTheCallersOwnRowOnly) {
  AccountWorld w;  // ann is signed in
  auto usage = [&w](const std::string& id) { return w.stored("users", "id", id).at(0)["usage_time"]; };
  EXPECT_EQ(w.rpc("increment_usage_time", {{"user_id", w.ann}, {"minutes", 3}}), nullptr);
  w.rpc("increment_usage_time", {{"user_id", w.ann}, {"minutes", 2}});
  w.rpc("increment_usage_time", {{"user_id", w.ann}, {"minutes", 0}});
  EXPECT_EQ(usage(w.ann), 5);

  struct Refusal {
    const char* name;
    Json params;
    const char* code;
  };
  const std::vector<Refusal> refusals = {
      {"another's row", {{"user_id", w.bob}, {"minutes", 3}}, "42501"},
      {"no minutes", {{"user_id", w.ann}}, "PGRST202"},
      {"no user", {{"minutes", 3}}, "PGRST202"},
      {"minutes as text", {{"user_id", w.ann}, {"minutes", "3"}}, "22023"},
      {"part of a minute", {{"user_id", w.ann}, {"minutes", 1.5}}, "22023"},
      {"minutes taken away", {{"user_id", w.ann}, {"minutes", -3}}, "22023"},
      {"beyond any total", {{"user_id", w.ann}, {"minutes", std::numeric_limits<std::int64_t>::max()}}, "22003"},
  };
  for (const auto& r : refusals) {
    const auto failure = accountFailure([&] { w.rpc("increment_usage_time", r.params); });
    ASSERT_TRUE(failure) << r.name;
    EXPECT_EQ(failure->code(), r.code) << r.name;
  }
  run(w.b->auth().signOut());
  EXPECT_EQ(accountFailure([&] { w.rpc("increment_usage_time", {{"user_id", w.ann}, {"minutes", 3}}); })->code(), "42501");
  EXPECT_EQ(usage(w.ann), 5);
  EXPECT_EQ(usage(w.bob), 0);
}

TEST(AccountTables, AMergeMovesTheGuestsRowsOrChangesNothingWhenTheAccountHasData) {
  AccountWorld w;
  const std::string guest = w.asGuest();
  run(w.b->from("gardens").insert({{"name", "Guest bed"}}).execute());
  run(w.b->from("user_blocks").insert({{"blocked_id", w.bob}}).execute());
  auto mergeInto = [&](const std::string& email) {
    auto second = w.b->createShortLivedClient();
    const std::string token = run(second->auth().signInWithPassword(email, "secret-1")).session->accessToken;
    Json body = {{"action", "merge"}, {"target_access_token", token}};
    return run(w.b->invoke("merge-guest-account", std::move(body)));
  };

  // bob owns a garden: refused, and the guest keeps everything
  {
    auto second = w.b->createShortLivedClient();
    run(second->auth().signInWithPassword("bob@example.org", "secret-1"));
    run(second->from("gardens").insert({{"name", "Bob's bed"}}).execute());
  }
  auto refused = accountFailure([&] { mergeInto("bob@example.org"); });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->statusCode(), 409);
  EXPECT_EQ(refused->code(), "target_has_data");
  EXPECT_EQ(w.stored("gardens", "user_id", guest).size(), 1u);
  EXPECT_EQ(w.stored("user_blocks", "blocker_id", guest).size(), 1u);
  EXPECT_EQ(w.b->auth().currentUser()->id, guest);

  // ann has no data: the garden and the block become hers
  EXPECT_EQ(mergeInto("ann@example.org").status, 200);
  EXPECT_EQ(w.stored("gardens", "user_id", w.ann).at(0)["name"], "Guest bed");
  EXPECT_EQ(w.stored("user_blocks", "blocker_id", w.ann).at(0)["blocked_id"], w.bob);
  EXPECT_TRUE(w.stored("gardens", "user_id", guest).empty());
  EXPECT_EQ(w.b->shortLivedClientCount(), 0);

  struct Refusal {
    const char* name;
    Json body;
    int status;
    std::string code;
  };
  const std::vector<Refusal> refusals = {
      {"a token that is not one", {{"action", "merge"}, {"target_access_token", "forged"}}, 401, "invalid_target_token"},
      {"an unknown action", {{"action", "steal"}}, 400, "unknown_action"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    auto e = accountFailure([&] { run(w.b->invoke("merge-guest-account", r.body)); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->statusCode(), r.status);
    EXPECT_EQ(e->code(), r.code);
  }
  w.as("bob@example.org");
  EXPECT_EQ(accountFailure([&] { mergeInto("ann@example.org"); })->code(), "not_a_guest");
}

// A guest's note photos are private: its own alone. The merge hands them to the account with the
// rows (the photos' folder, named after their owner, moves too, and the rows naming them follow),
// in one step: when any part fails, the guest keeps its rows and photos as they were.
TEST(AccountTables, AMergeHandsTheGuestsPrivatePhotosToTheAccountOrMovesNothing) {
  AccountWorld w;
  const std::string guest = w.asGuest();
  const std::string photoA = guest + "/garden1/a.jpg", photoB = guest + "/garden1/b.jpg";
  const std::string movedA = w.ann + "/garden1/a.jpg", movedB = w.ann + "/garden1/b.jpg";
  run(w.b->storage("note-photo").upload(photoA, "photo a"));
  run(w.b->storage("note-photo").upload(photoB, "photo b"));
  const Json note = run(w.b->from("notes").insert({{"title", "First harvest"}}).select("id").single());
  run(w.b->from("notesPhotos")
          .insert(Json::array({Json{{"note_id", note["id"]}, {"photo_path", photoA}}, Json{{"note_id", note["id"]}, {"photo_path", photoB}}}))
          .execute());
  auto fileOf = [&](const std::string& path) { return QFile::exists(w.storage.filePath(QString::fromStdString("note-photo/" + path))); };
  auto merge = [&] {
    auto second = w.b->createShortLivedClient();
    const std::string token = run(second->auth().signInWithPassword("ann@example.org", "secret-1")).session->accessToken;
    return run(w.b->invoke("merge-guest-account", {{"action", "merge"}, {"target_access_token", token}}));
  };
  auto annClient = w.b->createShortLivedClient();
  run(annClient->auth().signInWithPassword("ann@example.org", "secret-1"));

  struct Halfway {
    const char* name;
    std::function<void()> arrange, tidy;
  };
  const std::vector<Halfway> failures = {
      {"a row that names a photo cannot be changed", [&] { w.b->failNext("notesPhotos", 1); }, [] {}},
      {"the account's folder holds b.jpg already", [&] { run(annClient->storage("note-photo").upload(movedB, "ann's")); },
       [&] { run(annClient->storage("note-photo").remove({movedB})); }},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    f.arrange();
    auto failed = accountFailure([&] { merge(); });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->statusCode(), 500);
    EXPECT_EQ(failed->code(), "merge_failed");
    EXPECT_EQ(run(w.b->storage("note-photo").download(photoA)), "photo a");
    EXPECT_EQ(run(w.b->storage("note-photo").download(photoB)), "photo b");
    EXPECT_FALSE(fileOf(movedA)) << "nothing moved";
    EXPECT_EQ(w.stored("notes", "user_id", guest).size(), 1u);
    EXPECT_EQ(w.stored("notesPhotos", "photo_path", photoA).at(0)["user_id"], guest);
    f.tidy();
  }

  // a file no object claims, as a merge stopped by a crash leaves it, does not block the next one
  ASSERT_TRUE(QDir().mkpath(w.storage.filePath(QString::fromStdString("note-photo/" + w.ann + "/garden1"))));
  QFile stray(w.storage.filePath(QString::fromStdString("note-photo/" + movedA)));
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.close();

  EXPECT_EQ(merge().status, 200);
  EXPECT_FALSE(fileOf(photoA));
  EXPECT_FALSE(fileOf(photoB));
  w.as("ann@example.org");
  EXPECT_EQ(run(w.b->storage("note-photo").download(movedA)), "photo a");
  EXPECT_EQ(run(w.b->storage("note-photo").download(movedB)), "photo b");
  const Json notes = run(w.b->from("notes").select("title, notesPhotos (photo_path, user_id)").execute());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]["title"], "First harvest");
  std::vector<std::string> paths;
  for (const auto& photo : notes[0]["notesPhotos"]) {
    paths.push_back(photo["photo_path"].get<std::string>());
    EXPECT_EQ(photo["user_id"], w.ann);
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{movedA, movedB}));
}

TEST(AccountTables, AGuestsMergeLinkIsMailedOnlyToAnExistingAccount) {
  AccountWorld w;
  w.asGuest();
  const std::size_t before = w.b->sentMails().size();
  EXPECT_EQ(run(w.b->invoke("merge-guest-account", {{"action", "send_link"}, {"email", " ann@example.org "}, {"lang", "de"}})).status, 200);
  EXPECT_EQ(run(w.b->invoke("merge-guest-account", {{"action", "send_link"}, {"email", "nobody@example.org"}, {"lang", "de"}})).status, 200);
  ASSERT_EQ(w.b->sentMails().size(), before + 1);
  EXPECT_EQ(w.b->sentMails().back().to, "ann@example.org");
  EXPECT_EQ(w.b->sentMails().back().type, "guest_merge");
  EXPECT_EQ(w.b->sentMails().back().language, "de");
}

TEST(AccountTables, DeletingAnAccountRemovesItsRowsItsBlocksAndTheAccount) {
  AccountWorld w;
  w.as("bob@example.org");
  run(w.b->from("user_blocks").insert({{"blocked_id", w.ann}}).execute());
  w.as("ann@example.org");
  run(w.b->from("gardens").insert({{"name", "Ann's bed"}}).execute());
  run(w.b->from("user_blocks").insert({{"blocked_id", w.bob}}).execute());

  const HttpResponse reply = run(w.b->postAuthorized("/functions/v1/delete_user_account"));
  EXPECT_EQ(reply.status, 200);
  EXPECT_TRUE(w.stored("users", "id", w.ann).empty());
  EXPECT_TRUE(w.stored("gardens", "user_id", w.ann).empty());
  EXPECT_TRUE(w.stored("user_blocks", "blocker_id", w.ann).empty());
  EXPECT_TRUE(w.stored("user_blocks", "blocker_id", w.bob).empty());
  EXPECT_EQ(accountFailure([&] { w.as("ann@example.org"); })->code(), "invalid_credentials");
  EXPECT_EQ(w.stored("users", "id", w.bob).size(), 1u);
}
