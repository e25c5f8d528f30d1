// The embedded backend's accounts against guessing: failed sign-ins are limited per address and
// in all, an address without an account answers as slowly as one with an account, addresses are
// kept and compared in one form (malformed ones refused), and wrong codes from links are counted
// apart from typed ones.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

namespace {

// The HTTP status and code of the BackendException that `fn` throws ("no error" when none).
std::string accountRefusal(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const BackendException& e) {
    return std::to_string(e.statusCode().value_or(0)) + " " + e.code().value_or("");
  }
  return "no error";
}

std::string signInRefusal(EmbeddedBackend& b, const std::string& email, const std::string& password) {
  return accountRefusal([&] { run(b.auth().signInWithPassword(email, password)); });
}

}  // namespace

TEST(EmbeddedAuthAttempts, FailedSignInsAreLimitedPerAddressAndInAllForAMinute) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  run(b->auth().signUp("ann@example.org", "garden-1"));
  run(b->auth().signUp("bob@example.org", "garden-1"));
  run(b->auth().signOut());

  // Five wrong passwords for Ann within a minute: then even the right one waits, Bob does not.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(signInRefusal(*b, "ann@example.org", "wrong-" + std::to_string(i)), "400 invalid_credentials");
    time.advance(std::chrono::seconds(10));
  }
  try {
    run(b->auth().signInWithPassword("ann@example.org", "garden-1"));
    ADD_FAILURE() << "the sixth attempt within a minute is refused";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.statusCode(), 429);
    EXPECT_EQ(e.code(), "over_request_rate_limit");
    EXPECT_NE(e.message().find("Too many sign-in attempts"), std::string::npos) << e.message();
  }
  EXPECT_EQ(signInRefusal(*b, "bob@example.org", "garden-1"), "no error");
  run(b->auth().signOut());
  time.advance(std::chrono::seconds(10));  // the first failure is a minute old
  EXPECT_EQ(signInRefusal(*b, "ann@example.org", "garden-1"), "no error");
  run(b->auth().signOut());

  // An address without an account is limited alike, so the limit tells nothing about accounts.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(signInRefusal(*b, "nobody@example.org", "garden-1"), "400 invalid_credentials");
  EXPECT_EQ(signInRefusal(*b, "nobody@example.org", "garden-1"), "429 over_request_rate_limit");
  time.advance(std::chrono::minutes(1));

  // Guessing many addresses at once: twenty failures in a minute hold every sign-in back.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(signInRefusal(*b, "guess" + std::to_string(i) + "@example.org", "garden-1"), "400 invalid_credentials");
  EXPECT_EQ(signInRefusal(*b, "bob@example.org", "garden-1"), "429 over_request_rate_limit");
  time.advance(std::chrono::minutes(1));
  EXPECT_EQ(signInRefusal(*b, "bob@example.org", "garden-1"), "no error");
}

// The processor time of the calling thread, in milliseconds (the embedded backend answers on it).
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A failed sign-in costs the same for an address with and without an account (within 20 %), with
// hashing limits that make the cost measurable. The cost is the least work an answer took (the
// thread's processor time), which the other programs on a busy machine do not blur as they blur
// the time on the clock.
TEST(EmbeddedAuthAttempts, AnAddressWithoutAnAccountAnswersAsSlowlyAsOneWithAnAccount) {
  FakeScheduler time;
  EmbeddedOptions options;
  options.pwhashOpsLimit = 64;  // many passes over little memory: work that stays in the cache
  options.pwhashMemLimit = 256u * 1024u;
  auto b = EmbeddedBackend::inMemory(time, options);
  run(b->auth().signUp("ann@example.org", "garden-1"));
  run(b->auth().signOut());
  auto took = [&](const std::string& email) {
    time.advance(std::chrono::minutes(1));  // no attempt limit in the way
    const double start = threadMilliseconds();
    EXPECT_EQ(signInRefusal(*b, email, "wrong-password"), "400 invalid_credentials");
    return threadMilliseconds() - start;
  };
  std::vector<double> known, unknown;
  for (int i = 0; i < 31; ++i) {
    known.push_back(took("ann@example.org"));
    unknown.push_back(took("nobody" + std::to_string(i) + "@example.org"));
  }
  // The least each took: what the answer costs, without the moments another program held the core.
  const double k = *std::min_element(known.begin(), known.end());
  const double u = *std::min_element(unknown.begin(), unknown.end());
  EXPECT_LE(std::abs(k - u), 0.2 * std::max(k, u)) << "known " << k << " ms, unknown " << u << " ms";
}

TEST(EmbeddedAuthAddresses, AreTrimmedLowerCasedAndComparedInOneFormMalformedOnesRefused) {
  FakeScheduler time;
  EmbeddedOptions options;
  options.autoConfirm = false;
  auto b = EmbeddedBackend::inMemory(time, options);

  // One form everywhere: sign-up, sign-in, the reset mail, its code, the server functions' look-up.
  auto up = run(b->auth().signUp("  Ann@Example.ORG ", "garden-1"));
  EXPECT_EQ(up.user->email, "ann@example.org");
  EXPECT_EQ(b->sentMails().back().to, "ann@example.org");
  run(b->auth().verifyOtp(OtpType::signup, "ANN@example.org", b->sentMails().back().token));
  run(b->auth().signOut());
  EXPECT_EQ(signInRefusal(*b, "ann@EXAMPLE.org ", "garden-1"), "no error");
  run(b->auth().signOut());
  EXPECT_EQ(accountRefusal([&] { run(b->auth().signUp("ann@example.org", "garden-2")); }), "422 user_already_exists");
  run(b->auth().resetPasswordForEmail(" ANN@example.org"));
  EXPECT_EQ(b->sentMails().back().to, "ann@example.org");
  EXPECT_EQ(accountRefusal([&] { run(b->auth().verifyOtp(OtpType::recovery, "Ann@Example.org", b->sentMails().back().token)); }),
            "no error");
  EXPECT_EQ(b->authUserIdByEmail(" ANN@example.org "), up.user->id);
  run(b->auth().signOut());

  const std::string nul("ann@example.org\0x", 17);
  const std::vector<std::string> malformed = {"not an address", "ann@", "@example.org", "ann@example", "ann example@x.org",
                                              "ann@exa_mple.org", "ann@-example.org", "ann@@example.org", "ann\n@example.org",
                                              nul, std::string("ann\0@example.org", 16), std::string(250, 'a') + "@x.org",
                                              "ann@exämple.org", ""};
  for (const auto& address : malformed) {
    SCOPED_TRACE(address);
    EXPECT_EQ(accountRefusal([&] { run(b->auth().signUp(address, "garden-1")); }),
              "400 validation_failed");
    EXPECT_EQ(signInRefusal(*b, address, "garden-1"), "400 validation_failed");
    EXPECT_EQ(accountRefusal([&] { run(b->auth().resetPasswordForEmail(address)); }), "400 validation_failed");
    EXPECT_FALSE(b->authUserIdByEmail(address));
  }
  EXPECT_EQ(b->sentMails().size(), 2u) << "no mail for a malformed address";

  // A password of blanks only is refused, at sign-up and as a new password.
  EXPECT_EQ(accountRefusal([&] { run(b->auth().signUp("bob@example.org", "        ")); }), "422 weak_password");
  EXPECT_EQ(accountRefusal([&] { run(b->auth().signUp("bob@example.org", "\t \u00a0   ")); }), "422 weak_password");
  run(b->auth().signInWithPassword("ann@example.org", "garden-1"));
  UserAttributes blanks;
  blanks.password = "       ";
  EXPECT_EQ(accountRefusal([&] { run(b->auth().updateUser(blanks)); }), "422 weak_password");
  UserAttributes move;
  move.email = "not an address";
  EXPECT_EQ(accountRefusal([&] { run(b->auth().updateUser(move)); }), "400 validation_failed");
  run(b->auth().signOut());
  EXPECT_EQ(signInRefusal(*b, "ann@example.org", "garden-1"), "no error") << "the refused change changed nothing";
}

// Accounts stored before addresses were kept in one form still sign in, by any spelling.
TEST(EmbeddedAuthAddresses, AnAccountStoredWithCapitalsStillSignsIn) {
  FakeScheduler time;
  QTemporaryDir folder;
  EmbeddedOptions options;
  options.databasePath = folder.filePath("backend.sqlite").toStdString();
  options.storageDir = folder.filePath("storage").toStdString();
  options.pwhashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
  options.pwhashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
  {
    EmbeddedBackend b(time, options);
    run(b.auth().signUp("ann@example.org", "garden-1"));
    run(b.auth().signOut());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(options.databasePath.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE _auth_users SET email = 'Ann@Example.ORG'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  EmbeddedBackend b(time, options);
  for (const char* spelling : {"ann@example.org", "Ann@Example.ORG", " ANN@EXAMPLE.ORG"}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(signInRefusal(b, spelling, "garden-1"), "no error");
    run(b.auth().signOut());
    EXPECT_TRUE(b.authUserIdByEmail(spelling));
  }
  EXPECT_EQ(accountRefusal([&] { run(b.auth().signUp("ann@example.org", "garden-2")); }), "422 user_already_exists");
}

// A code that came in a link is counted apart from typed codes: forged links for an address leave
// the person who types the code from the mail all their tries; links have five of their own.
TEST(EmbeddedAuthAttempts, WrongCodesFromLinksLeaveTheTypedTriesOfTheirAddress) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  run(b->auth().signUp("bob@example.org", "garden-1"));
  run(b->auth().signOut());
  run(b->auth().resetPasswordForEmail("bob@example.org"));
  const std::string code = b->sentMails().back().token;

  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(accountRefusal([&] { run(b->auth().verifyOtp(OtpType::recovery, "bob@example.org", "000000", true)); }),
              "403 otp_expired");
  EXPECT_EQ(accountRefusal([&] { run(b->auth().verifyOtp(OtpType::recovery, "bob@example.org", code, true)); }),
            "429 over_request_rate_limit")
      << "a sixth link within the hour waits";
  EXPECT_EQ(accountRefusal([&] { run(b->auth().verifyOtp(OtpType::recovery, "bob@example.org", code)); }), "no error")
      << "the typed code still works";
  ASSERT_TRUE(b->auth().currentUser());
  EXPECT_EQ(b->auth().currentUser()->email, "bob@example.org");
}
