// The account pages, headless: layouts, the guest button, the forms' checks, the reset pages,
// the country list and the tour spotlight's geometry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/signup/login_bottom_sheet.h"
#include "app/1_presentation/signup/password_pages.h"
#include "app/1_presentation/signup/profiling_page.h"
#include "app/1_presentation/signup/register_page.h"
#include "app/1_presentation/signup/sign_in_page.h"
#include "app/2_application/auth/auth_flow.h"
#include "app/3_domain/repositories/auth_repository.h"
#include "app/utils/country_list.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

// An authentication repository that records calls and answers when the test says so.
class RecordingAuthRepository : public AuthRepository {
 public:
  int anonymousCalls = 0;
  Completion<AuthOutcome> pendingAnonymous;
  std::vector<std::string> emailChecks;
  AuthWatch watchAuthStateChange(std::function<void(const AuthChange&)>) override { return AuthWatch(); }
  std::optional<SignedInUser> getSignedInUser() const override { return std::nullopt; }
  void signOut(Completion<std::exception_ptr> done) override { done(nullptr); }
  void signInAnonymously(Completion<AuthOutcome> done) override {
    ++anonymousCalls;
    pendingAnonymous = std::move(done);
  }
  void sendPasswordResetEmail(std::string, Completion<AuthOutcome> done) override { done({}); }
  void checkNicknameExists(std::string, Completion<bool> done) override { done(false); }
  void checkEmailExists(std::string email, Completion<bool> done) override {
    emailChecks.push_back(email);
    done(email == "taken@example.org");
  }
  void deleteUserAccount(Completion<AuthOutcome> done) override { done({}); }
  void mergeGuestIntoExistingAccount(std::string, std::string, Completion<AuthOutcome> done) override { done({}); }
  void sendGuestMergePasswordLink(std::string, std::string, Completion<AuthOutcome> done) override { done({}); }
  void updateLastLogin(std::string, Completion<std::exception_ptr> done) override { done(nullptr); }
};

struct PageFixture {
  FakeScheduler time;
  std::shared_ptr<RecordingAuthRepository> auth = std::make_shared<RecordingAuthRepository>();
  AppRouter router{[] { return true; }};
  QWidget* content = new QWidget;
  ui::OverlayHost host{content, time};

  PageFixture() { router.setAnimationsEnabled(false); }
  AccountPageDeps deps() {
    AccountPageDeps d;
    d.router = &router;
    d.scheduler = &time;
    d.auth = auth;
    return d;
  }
  // Puts the page on the overlay host at the given size.
  template <class Page>
  Page* show(Page* page, QSize size = {900, 700}) {
    page->setParent(content);
    host.resize(size);
    host.show();
    page->show();
    page->resize(size);
    return page;
  }
  template <class W = QWidget>
  W* find(QWidget* root, const char* id) {
    return qobject_cast<W*>(ui::findBySemanticsId(root, id));
  }
};

TEST(SignInPage, SplitLayoutFromTwelveHundredBySixHundredForty) {
  struct Case {
    QSize size;
    bool split;
  };
  for (const Case& c : {Case{{1200, 640}, true}, Case{{1920, 1080}, true}, Case{{1199, 640}, false},
                        Case{{1200, 639}, false}, Case{{800, 900}, false}}) {
    SCOPED_TRACE(QString("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
    EXPECT_EQ(SignInPage::useSplitLayout(c.size), c.split);
    PageFixture f;
    auto* page = f.show(new SignInPage(f.deps()), c.size);
    EXPECT_EQ(page->isSplitLayout(), c.split);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.find(page, "showcase") != nullptr, c.split);           // the side panel
    EXPECT_EQ(f.find(page, "signin.showcase") != nullptr, !c.split);   // the button that opens it
  }
}

TEST(SignInPage, AGuestDoublePressStartsOneSignInAndShowsTheSpinnerUntilTheAnswer) {
  PageFixture f;
  auto* page = f.show(new SignInPage(f.deps()));
  auto* guest = f.find<QPushButton>(page, "signin.guest");
  ASSERT_NE(guest, nullptr);
  EXPECT_EQ(guest->accessibleName(), QString::fromStdString(tr("tGUEST_TRY_WITHOUT_ACCOUNT")));
  guest->click();
  guest->click();
  EXPECT_EQ(f.auth->anonymousCalls, 1);
  EXPECT_TRUE(page->isBusy());
  EXPECT_FALSE(guest->isEnabled());
  f.auth->pendingAnonymous(AuthOutcome{std::unexpected(auth::AuthFailure::server())});  // resumes the page at once
  EXPECT_FALSE(page->isBusy());
  EXPECT_TRUE(guest->isEnabled());
}

TEST(LoginBottomSheet, ChecksTheFieldsOnSubmitOnly) {
  struct Case {
    QString email, password;
    std::optional<std::string> emailKey, passwordKey;
  };
  const Case cases[] = {
      {"", "", "please_enter_email", "please_enter_password"},
      {"  Ada@Example.org ", "abcd", std::nullopt, std::nullopt},  // 4 characters pass; blanks around the address
      {"ada@example", "abc", "invalid_email_format", "short_password"},
      {"ada@example.org", "  a ", std::nullopt, std::nullopt},  // spaces count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email.toStdString() + " / " + c.password.toStdString());
    const auto e = LoginBottomSheet::validateEmail(c.email);
    const auto p = LoginBottomSheet::validatePassword(c.password);
    EXPECT_EQ(e ? std::optional<std::string>(*e) : std::nullopt, c.emailKey);
    EXPECT_EQ(p ? std::optional<std::string>(*p) : std::nullopt, c.passwordKey);
  }
  PageFixture f;
  auto* sheet = LoginBottomSheet::open(f.content, f.deps(), nullptr);
  ASSERT_NE(sheet, nullptr);
  f.find<QLineEdit>(sheet, "login-sheet.email")->setText("not an address");
  EXPECT_EQ(sheet->emailError(), "");  // nothing while typing
  f.find<QPushButton>(sheet, "login-sheet.sign-in")->click();
  EXPECT_EQ(sheet->emailError(), QString::fromStdString(tr("invalid_email_format")));
  EXPECT_EQ(sheet->passwordError(), QString::fromStdString(tr("please_enter_password")));
}

TEST(RegisterPage, ConsentComesFirstThenTheFieldsAreCheckedAndTheAddressTrimmed) {
  PageFixture f;
  auto* page = f.show(new RegisterPage(f.deps()));
  auto* email = f.find<QLineEdit>(page, "register.email");
  auto* password = f.find<QLineEdit>(page, "register.password");
  f.find<QPushButton>(page, "register.submit")->click();
  EXPECT_EQ(f.host.snackbarText(), QString::fromStdString(tr("please_accept_terms")));
  EXPECT_TRUE(f.find<QLabel>(page, "register.email.error")->isHidden());  // no field message yet

  f.find<QWidget>(page, "register.consent")->setProperty("checked", true);
  email->setText("  Ada@Example.org ");
  EXPECT_EQ(f.auth->emailChecks.back(), "Ada@Example.org");  // checked trimmed, case kept
  struct Case {
    QString password;
    bool valid;
  };
  for (const Case& c : {Case{"12345", false}, Case{"123456", true}, Case{"      ", true}}) {
    password->setText(c.password);
    EXPECT_EQ(page->validateForm(), c.valid) << c.password.toStdString();
  }
  EXPECT_EQ(page->controller().email, "Ada@Example.org");
  EXPECT_EQ(page->controller().password, "      ");

  email->setText("taken@example.org");
  EXPECT_FALSE(page->validateForm());
  EXPECT_EQ(f.find<QLabel>(page, "register.email.error")->text(), QString::fromStdString(tr("email_already_taken")));
  email->setText("");  // clearing forgets the check's message
  email->setText("free@example.org");
  EXPECT_TRUE(page->validateForm());
}

TEST(ProfilingPage, NicknameAndBiographyRules) {
  struct Case {
    QString nickname;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {"unknown", "tNICKNAME_RESERVED"},       {"Unknown", "tNICKNAME_RESERVED"},
      {"UNKNOWN", "tNICKNAME_RESERVED"},       {"ab", "invalid_nickname_format"},
      {"a.-", std::nullopt},                   {QString(20, 'g'), std::nullopt},
      {QString(21, 'g'), "invalid_nickname_format"}, {QString::fromUtf8("gr\xC3\xBCn"), "invalid_nickname_format"},
      {"two words", "invalid_nickname_format"}, {"  gardener_1 ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nickname.toStdString());
    ProfilingController controller;
    const auto message = controller.validateNickname(c.nickname);
    EXPECT_EQ(message ? std::optional<std::string>(message->toStdString()) : std::nullopt,
              c.key ? std::optional<std::string>(tr(*c.key)) : std::nullopt);
  }
  ProfilingController controller;
  EXPECT_FALSE(controller.validateBio(QString(200, 'b')).has_value());
  EXPECT_TRUE(controller.validateBio(QString(201, 'b')).has_value());

  PageFixture f;
  auto* page = f.show(new OnboardingProfilingPage(f.deps(), nullptr));
  auto* bio = f.find<QPlainTextEdit>(page, "profiling.bio");
  bio->setPlainText(QString(230, 'b'));
  EXPECT_EQ(bio->toPlainText().size(), 200);  // the field refuses the 201st character
  page->enterApp();                            // no country chosen
  EXPECT_EQ(f.host.snackbarText(), QString::fromStdString(tr("please_select_country")));
}

TEST(ProfilingPage, CountryFromTheProfileOrTheLocale) {
  EXPECT_EQ(ProfilingController::resolveCountry(std::string("DE"))->code, "DE");
  EXPECT_EQ(ProfilingController::resolveCountry(std::string("Deutschland"))->code, "DE");
  EXPECT_EQ(ProfilingController::resolveCountry(std::string("Atlantis")), nullptr);
  const auto& list = CountryList::instance();
  EXPECT_EQ(list.byCode("fr")->englishName, "France");
  EXPECT_EQ(list.byName(" germany ")->code, "DE");
  EXPECT_EQ(list.byName(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"))->code, "JP");  // a native name
  EXPECT_EQ(list.byCode("XX"), nullptr);
  EXPECT_EQ(flagEmoji("DE"), QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"));
  EXPECT_EQ(flagEmoji("D1"), "");
}

TEST(ResetPages, TheResetPageHoldsTheFlagAndTheFormWantsSixCharacters) {
  PageFixture f;
  setPasswordResetInProgress(false);
  {
    auto* page = f.show(new ResetPasswordPage(f.deps(), "token"));
    EXPECT_TRUE(passwordResetInProgress());
    f.find<QLineEdit>(page, "new-password.field")->setText("12345");
    f.find<QPushButton>(page, "new-password.submit")->click();
    EXPECT_EQ(f.find<QLabel>(page, "new-password.error")->text(), QString::fromStdString(tr("error_weak_password")));
    delete page;
  }
  EXPECT_FALSE(passwordResetInProgress());

  auto* fallback = f.show(new ResetPasswordFallbackPage(f.deps()));
  EXPECT_FALSE(fallback->showsNewPasswordForm());
  f.find<QLineEdit>(fallback, "reset-fallback.email")->setText("ada@example.org");
  f.find<QPushButton>(fallback, "reset-fallback.verify")->click();  // no code
  EXPECT_EQ(f.host.snackbarText(), QString::fromStdString(tr("tFillAllFields")));
  EXPECT_EQ(f.find<QLineEdit>(fallback, "reset-fallback.email")->text(), "ada@example.org");
}

TEST(Spotlight, CardSideArrowSideAndArrowClamp) {
  const QSizeF screen(1000, 800);
  struct Case {
    const char* name;
    std::optional<QRectF> target;
    bool cardAtTop, arrowUp;
    double arrowLeft;
  };
  const Case cases[] = {
      {"upper middle", QRectF(450, 100, 100, 40), false, true, 450 + 50 - 22},
      {"lower part: card on top", QRectF(450, 500, 100, 40), true, true, 478},
      {"near the bottom: arrow above", QRectF(450, 700, 100, 40), true, false, 478},
      {"left edge", QRectF(0, 100, 10, 40), false, true, 4},
      {"right edge", QRectF(990, 100, 10, 40), false, true, 1000 - 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto l = SpotlightLayout::compute(screen, c.target, 220);
    ASSERT_TRUE(l.hole);
    EXPECT_EQ(*l.hole, c.target->adjusted(-8, -8, 8, 8));
    EXPECT_EQ(l.cardAtTop, c.cardAtTop);
    EXPECT_EQ(l.arrowPointsUp, c.arrowUp);
    EXPECT_DOUBLE_EQ(l.arrowTopLeft.x(), c.arrowLeft);
    EXPECT_EQ(l.blockers.size(), 4u);
    for (const QRectF& b : l.blockers) EXPECT_FALSE(b.intersects(*l.hole));
  }
  const auto none = SpotlightLayout::compute(screen, std::nullopt, 220);
  EXPECT_FALSE(none.hole);
  EXPECT_TRUE(none.blockers.empty());
  EXPECT_FALSE(none.cardAtTop);
  EXPECT_DOUBLE_EQ(none.card.width(), 460);
  EXPECT_DOUBLE_EQ(none.card.bottom(), 800 - 72);
}

TEST(Spotlight, TheLaterRegistrationWinsAndSurvivesTheEarlierOnesRemoval) {
  OnboardingTargetRegistry registry;
  QWidget first, second;
  int changes = 0;
  auto watch = registry.onChange([&] { ++changes; });
  registry.registerTarget(OnboardingTargetId::gardensTab, &first);
  registry.registerTarget(OnboardingTargetId::gardensTab, &second);
  registry.unregisterTarget(OnboardingTargetId::gardensTab, &first);
  EXPECT_EQ(registry.controlFor(OnboardingTargetId::gardensTab), &second);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(registry.rectFor(OnboardingTargetId::gardensTab, &first));  // not shown: no hole
  OnboardingState state;
  state.step = OnboardingStep::createGarden;
  state.active = true;
  EXPECT_STREQ(coachFor(state, false).bodyKey, "tONB_GARDEN_GOTO");
  EXPECT_EQ(coachFor(state, true).target, OnboardingTargetId::createGardenButton);
}

}  // namespace
}  // namespace grv
