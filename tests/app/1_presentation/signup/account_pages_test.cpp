// The account pages, headless, on the real sign-in repository over the embedded backend: layouts,
// the guest button, the forms' checks and what they send, the reset pages, the country list and
// the tour spotlight's geometry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/login_bottom_sheet.h"
#include "app/1_presentation/signup/password_pages.h"
#include "app/1_presentation/signup/profiling_page.h"
#include "app/1_presentation/signup/register_page.h"
#include "app/1_presentation/signup/sign_in_page.h"
#include "app/2_application/auth/auth_flow.h"
#include "app/2_application/auth/auth_helper.h"
#include "app/2_application/auth/signupform_bloc.h"
#include "app/4_infrastructure/backend/account_tables.h"
#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"
#include "app/utils/country_list.h"
#include "platform/async/scheduler.h"
#include "platform/backend/embedded_backend.h"
#include "platform/i18n/translations.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::settle;

// The real repository, but the guest sign-in waits until the test lets it through.
class HeldGuestSignIn final : public AuthRepository {
 public:
  explicit HeldGuestSignIn(std::shared_ptr<AuthRepository> real) : real_(std::move(real)) {}
  int guestSignIns = 0;
  void release() {
    auto held = std::move(held_);
    held_ = nullptr;
    if (held) real_->signInAnonymously(std::move(held));
  }

  AuthWatch watchAuthStateChange(std::function<void(const AuthChange&)> f) override {
    return real_->watchAuthStateChange(std::move(f));
  }
  std::optional<SignedInUser> getSignedInUser() const override { return real_->getSignedInUser(); }
  void signOut(Completion<std::exception_ptr> done) override { real_->signOut(std::move(done)); }
  void signInAnonymously(Completion<AuthOutcome> done) override {
    ++guestSignIns;
    held_ = std::move(done);
  }
  void sendPasswordResetEmail(std::string e, Completion<AuthOutcome> done) override {
    real_->sendPasswordResetEmail(std::move(e), std::move(done));
  }
  void checkNicknameExists(std::string n, Completion<bool> done) override {
    real_->checkNicknameExists(std::move(n), std::move(done));
  }
  void checkEmailExists(std::string e, Completion<bool> done) override { real_->checkEmailExists(std::move(e), std::move(done)); }
  void deleteUserAccount(Completion<AuthOutcome> done) override { real_->deleteUserAccount(std::move(done)); }
  void mergeGuestIntoExistingAccount(std::string e, std::string p, Completion<AuthOutcome> done) override {
    real_->mergeGuestIntoExistingAccount(std::move(e), std::move(p), std::move(done));
  }
  void sendGuestMergePasswordLink(std::string e, std::string l, Completion<AuthOutcome> done) override {
    real_->sendGuestMergePasswordLink(std::move(e), std::move(l), std::move(done));
  }
  void updateLastLogin(std::string id, Completion<std::exception_ptr> done) override {
    real_->updateLastLogin(std::move(id), std::move(done));
  }

 private:
  std::shared_ptr<AuthRepository> real_;
  Completion<AuthOutcome> held_;
};

// The router's pages and the pages shown on their own side by side under one overlay host.
QWidget* accountPagesContent(Router& router) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(router.host());
  return content;
}

struct PageFixture {
  FakeScheduler time;
  QTemporaryDir folder;
  std::shared_ptr<EmbeddedBackend> backend;
  std::shared_ptr<AuthRepositorySupabaseImpl> repo;
  std::shared_ptr<Preferences> preferences;
  // The login guard reads the embedded backend's session.
  AppRouter router{[this] { return backend && backend->auth().currentSession().has_value(); }};
  QWidget* content = accountPagesContent(router);
  ui::OverlayHost host{content, time};

  PageFixture() {
    time.install();
    EmbeddedOptions options;
    options.autoConfirm = false;
    backend = EmbeddedBackend::inMemory(time, options);
    declareAccountTables(*backend);
    repo = AuthRepositorySupabaseImpl::create(backend);
    preferences = std::make_shared<Preferences>(folder.filePath("preferences.json").toStdString());
    AuthHelper::Environment env;
    env.auth = &backend->auth();
    env.preferences = preferences;
    env.refreshUser = []() -> Task<void> { co_return; };
    AuthHelper::setEnvironment(env);
    router.setAnimationsEnabled(false);
    (void)router.replaceAll(SplashRoute());  // the page below the flows' destinations
    host.resize(900, 700);
    host.show();
  }
  ~PageFixture() {
    AuthHelper::setEnvironment({});
    setPasswordResetInProgress(false);
  }
  AccountPageDeps deps() {
    AccountPageDeps d;
    d.router = &router;
    d.scheduler = &time;
    d.authClient = &backend->auth();
    d.auth = repo;
    d.users = std::make_shared<UserRepositorySupabaseImpl>(backend, preferences);
    auto repository = repo;
    AuthClient* client = &backend->auth();
    d.newSignupForm = [repository, client] { return std::make_shared<SignupformBloc>(repository, client); };
    return d;
  }
  // A registered account, confirmed; signed out.
  std::string account(const std::string& email, const std::string& password, bool needsOnboarding = false) {
    const auto id = finish(time, backend->auth().signUp(email, password, Json{{"needs_onboarding", needsOnboarding}})).user->id;
    (void)finish(time, backend->auth().verifyOtp(OtpType::signup, email, backend->sentMails().back().token));
    finish(time, backend->auth().signOut());
    return id;
  }
  std::string route() const { return router.current() ? router.current()->name : ""; }
  // Shows the page on its own beside the router's pages at the given size.
  template <class Page>
  Page* show(Page* page, QSize size = {900, 700}) {
    page->setParent(content);
    page->show();
    page->raise();
    page->resize(size);
    return page;
  }
  template <class W = QWidget>
  W* find(QWidget* root, const char* id) {
    return qobject_cast<W*>(ui::findBySemanticsId(root, id));
  }
  QString text(const char* key) const { return QString::fromStdString(tr(key)); }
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

TEST(SignInPage, AGuestDoublePressStartsOneGuestSessionAndShowsTheSpinnerUntilTheAnswer) {
  PageFixture f;
  auto held = std::make_shared<HeldGuestSignIn>(f.repo);
  AccountPageDeps deps = f.deps();
  deps.auth = held;
  auto* page = f.show(new SignInPage(deps));
  auto* guest = f.find<QPushButton>(page, "signin.guest");
  ASSERT_NE(guest, nullptr);
  EXPECT_EQ(guest->accessibleName(), f.text("tGUEST_TRY_WITHOUT_ACCOUNT"));
  guest->click();
  guest->click();
  EXPECT_EQ(held->guestSignIns, 1);
  EXPECT_TRUE(page->isBusy());
  EXPECT_FALSE(guest->isEnabled());
  EXPECT_EQ(guest->accessibleName(), f.text("tLOADING"));

  held->release();  // the backend's answer: a guest session
  settle(f.time);
  ASSERT_TRUE(f.backend->auth().currentUser());
  EXPECT_TRUE(f.backend->auth().currentUser()->isAnonymous);
  EXPECT_EQ(f.route(), "HomeRoute");
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(held->guestSignIns, 1);
}

TEST(LoginBottomSheet, ChecksTheFieldsOnSubmitOnlyThenSignsInWithTheTrimmedAddress) {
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
  const std::string id = f.account("ada@example.org", "right-pass");
  // Opened as a person does: the sign-in page's e-mail button.
  auto* page = f.show(new SignInPage(f.deps()));
  f.find<QPushButton>(page, "signin.email")->click();
  ASSERT_EQ(f.host.modalCount(), 1);
  QWidget* sheet = f.host.topModal();
  auto* email = f.find<QLineEdit>(sheet, "login-sheet.email");
  auto* password = f.find<QLineEdit>(sheet, "login-sheet.password");
  auto* signIn = f.find<QPushButton>(sheet, "login-sheet.sign-in");
  auto* form = dynamic_cast<LoginBottomSheet*>(sheet);
  for (QWidget* w : sheet->findChildren<QWidget*>())
    if (!form) form = dynamic_cast<LoginBottomSheet*>(w);
  ASSERT_NE(form, nullptr);
  email->setText("not an address");
  EXPECT_EQ(form->emailError(), "");  // nothing while typing
  signIn->click();
  EXPECT_EQ(form->emailError(), f.text("invalid_email_format"));
  EXPECT_EQ(form->passwordError(), f.text("please_enter_password"));

  email->setText("  Ada@Example.org ");
  password->setText("abcd");  // valid in form, refused by the backend
  signIn->click();
  settle(f.time);
  EXPECT_EQ(form->emailError(), "");
  EXPECT_EQ(form->error(), f.text("error_invalid_login"));
  EXPECT_FALSE(f.backend->auth().currentUser());

  // Guessing: after five refusals within a minute the service holds every attempt back for a
  // while, the right password too, and the sheet says so in words.
  for (int i = 0; i < 4; ++i) {
    signIn->click();
    settle(f.time);
  }
  password->setText("right-pass");
  signIn->click();
  settle(f.time);
  EXPECT_EQ(form->error(), f.text("tSIGN_IN_TOO_MANY_ATTEMPTS"));
  EXPECT_FALSE(f.backend->auth().currentUser());
  f.time.advance(std::chrono::minutes(1));

  signIn->click();
  settle(f.time);
  ASSERT_TRUE(f.backend->auth().currentUser());
  EXPECT_EQ(f.backend->auth().currentUser()->id, id);
  EXPECT_EQ(f.host.modalCount(), 0);  // the sheet closed
  EXPECT_EQ(f.route(), "HomeRoute");
}

TEST(RegisterPage, ConsentComesFirstThenTheFieldsAreCheckedAndTheTrimmedAddressRegistered) {
  PageFixture f;
  (void)f.account("taken@example.org", "secret-pass-1");
  auto* page = f.show(new RegisterPage(f.deps()));
  auto* email = f.find<QLineEdit>(page, "register.email");
  auto* password = f.find<QLineEdit>(page, "register.password");
  auto* submit = f.find<QPushButton>(page, "register.submit");
  submit->click();
  EXPECT_EQ(f.host.snackbarText(), f.text("please_accept_terms"));
  EXPECT_TRUE(f.find<QLabel>(page, "register.email.error")->isHidden());  // no field message yet

  f.find<QWidget>(page, "register.consent")->setProperty("checked", true);
  email->setText("taken@example.org");
  settle(f.time);
  EXPECT_FALSE(page->validateForm());
  EXPECT_EQ(f.find<QLabel>(page, "register.email.error")->text(), f.text("email_already_taken"));
  email->setText("");  // clearing forgets the check's message
  email->setText("  Ada@Example.org ");
  settle(f.time);
  struct Case {
    QString password;
    bool valid;
  };
  for (const Case& c : {Case{"12345", false}, Case{"123456", true}, Case{"      ", true}}) {
    password->setText(c.password);
    EXPECT_EQ(page->validateForm(), c.valid) << c.password.toStdString();
  }
  EXPECT_EQ(page->controller().email, "Ada@Example.org");  // trimmed, case kept

  password->setText("secret-pass-2");
  submit->click();
  settle(f.time);
  EXPECT_EQ(f.route(), "OnboardingVerificationRoute");
  ASSERT_FALSE(f.backend->sentMails().empty());
  EXPECT_EQ(f.backend->sentMails().back().to, "ada@example.org");  // the service keeps addresses in one form
  EXPECT_EQ(f.backend->sentMails().back().type, "signup");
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
  EXPECT_EQ(f.host.snackbarText(), f.text("please_select_country"));
}

TEST(ProfilingPage, ANewAccountSavesItsProfileWithAFreeNicknameAndEntersTheApp) {
  PageFixture f;
  // Another account holds "Fern"; nicknames are unique in any case.
  (void)f.account("fern@example.org", "secret-pass-1");
  (void)finish(f.time, f.backend->auth().signInWithPassword("fern@example.org", "secret-pass-1"));
  const std::string fernId = f.backend->auth().currentUser()->id;
  (void)finish(f.time, f.backend->from("users").update(Json{{"nickname", "Fern"}}).eq("id", fernId).execute());
  finish(f.time, f.backend->auth().signOut());

  const std::string id = f.account("new@example.org", "secret-pass-2", true);
  (void)finish(f.time, f.backend->auth().signInWithPassword("new@example.org", "secret-pass-2"));
  auto* page = f.show(new OnboardingProfilingPage(f.deps(), nullptr));
  settle(f.time);
  ASSERT_FALSE(page->isLoading());
  auto* nickname = f.find<QLineEdit>(page, "profiling.nickname");
  nickname->setText("fern");
  settle(f.time);
  EXPECT_EQ(f.find<QLabel>(page, "profiling.nickname.error")->text(), f.text("nickname_already_taken"));

  nickname->setText("  Bramble ");
  f.find<QPlainTextEdit>(page, "profiling.bio")->setPlainText(QString(200, 'b'));
  page->controller().country = CountryList::instance().byCode("NZ");
  settle(f.time);
  page->enterApp();
  settle(f.time);
  EXPECT_EQ(f.route(), "HomeRoute");
  const Json row = finish(f.time, f.backend->from("users").select("nickname, bio, location_country").eq("id", id).single());
  EXPECT_EQ(row.value("nickname", ""), "Bramble");
  EXPECT_EQ(row.value("bio", "").size(), 200u);
  EXPECT_EQ(row.value("location_country", ""), "NZ");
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

TEST(ResetPages, TheResetPageWantsSixCharactersAndSetsTheNewPassword) {
  PageFixture f;
  (void)f.account("ada@example.org", "old-pass-1");
  finish(f.time, f.backend->auth().resetPasswordForEmail("ada@example.org"));
  (void)finish(f.time, f.backend->auth().verifyOtp(OtpType::recovery, "ada@example.org", f.backend->sentMails().back().token));
  setPasswordResetInProgress(false);
  {
    auto* page = f.show(new ResetPasswordPage(f.deps(), "token"));
    EXPECT_TRUE(passwordResetInProgress());
    auto* field = f.find<QLineEdit>(page, "new-password.field");
    field->setText("12345");
    f.find<QPushButton>(page, "new-password.submit")->click();
    EXPECT_EQ(f.find<QLabel>(page, "new-password.error")->text(), f.text("error_weak_password"));
    field->setText("new-pass-6");
    f.find<QPushButton>(page, "new-password.submit")->click();
    settle(f.time);
    EXPECT_FALSE(passwordResetInProgress());
    EXPECT_EQ(f.route(), "HomeRoute");
    delete page;
  }
  EXPECT_FALSE(passwordResetInProgress());
  finish(f.time, f.backend->auth().signOut());
  EXPECT_NO_THROW((void)finish(f.time, f.backend->auth().signInWithPassword("ada@example.org", "new-pass-6")));
}

TEST(ResetPages, TheFallbackPageVerifiesTheMailedCodeThenSetsTheNewPassword) {
  PageFixture f;
  (void)f.account("ada@example.org", "old-pass-1");
  finish(f.time, f.backend->auth().resetPasswordForEmail("ada@example.org"));
  const std::string code = f.backend->sentMails().back().token;

  auto* page = f.show(new ResetPasswordFallbackPage(f.deps()));
  EXPECT_FALSE(page->showsNewPasswordForm());
  auto* email = f.find<QLineEdit>(page, "reset-fallback.email");
  auto* token = f.find<QLineEdit>(page, "reset-fallback.token");
  auto* verify = f.find<QPushButton>(page, "reset-fallback.verify");
  email->setText(" ada@example.org ");
  verify->click();  // no code
  EXPECT_EQ(f.host.snackbarText(), f.text("tFillAllFields"));
  EXPECT_EQ(email->text(), " ada@example.org ");  // kept

  token->setText(code == "000000" ? "111111" : "000000");
  verify->click();
  settle(f.time);
  EXPECT_EQ(f.host.snackbarText(), f.text("invalid_token"));
  EXPECT_FALSE(page->showsNewPasswordForm());

  token->setText(QString::fromStdString(code));
  verify->click();
  settle(f.time);
  EXPECT_EQ(f.host.snackbarText(), f.text("tOtpLoginSuccess"));
  ASSERT_TRUE(page->showsNewPasswordForm());
  f.find<QLineEdit>(page, "new-password.field")->setText("new-pass-6");
  f.find<QPushButton>(page, "new-password.submit")->click();
  settle(f.time);
  EXPECT_EQ(f.route(), "SignInRoute");
  finish(f.time, f.backend->auth().signOut());
  EXPECT_NO_THROW((void)finish(f.time, f.backend->auth().signInWithPassword("ada@example.org", "new-pass-6")));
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
