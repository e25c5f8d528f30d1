#include "app/1_presentation/signup/profiling_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/country_picker.h"
#include "app/1_presentation/core/widgets/custom_button.h"
#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/signup/signup_backdrop.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/auth/auth_helper.h"
#include "app/3_domain/repositories/auth_repository.h"
#include "app/3_domain/repositories/user_repository.h"
#include "app/core/supabase_client.h"
#include "app/services/pending_referral_service.h"
#include "platform/async/completer.h"
#include "platform/backend/backend_error.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {
QString lowerAscii(const std::string& text) { return QString::fromStdString(text).trimmed().toLower(); }
}  // namespace

std::optional<QString> ProfilingController::validateNickname(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty()) return qtr("please_enter_nickname");
  static const QRegularExpression pattern("^[a-zA-Z0-9._-]{3,20}$");
  if (!pattern.match(trimmed).hasMatch()) return qtr("invalid_nickname_format");
  if (trimmed.toLower() == "unknown") return qtr("tNICKNAME_RESERVED");
  if (nicknameError) return nicknameError;
  nickname = trimmed.toStdString();
  return std::nullopt;
}

std::optional<QString> ProfilingController::validateBio(const QString& value) const {
  if (value.trimmed().size() > kBioLimit) return qtr("tBIO_TOO_LONG");
  return std::nullopt;
}

bool ProfilingController::isOwnNickname(const std::string& nick) const {
  return ownNickname && lowerAscii(*ownNickname) == lowerAscii(nick);
}

const Country* ProfilingController::resolveCountry(const std::optional<std::string>& text) {
  QString value = text ? QString::fromStdString(*text).trimmed() : QString();
  if (value.isEmpty()) value = QLocale::territoryToCode(QLocale().territory());
  if (value.isEmpty()) return nullptr;
  const Country* country = CountryList::instance().find(value);
  if (!country) logger().debug("[ONBOARDING] Country \"" + value.toStdString() + "\" not resolvable: unknown");
  return country;
}

OnboardingProfilingPage::OnboardingProfilingPage(AccountPageDeps deps, std::shared_ptr<const AuthUser> user,
                                                 QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)), user_(std::move(user)) {
  ui::setSemanticsId(this, "profiling.page", false);
  flowHost_ = accountFlowHost(this, *deps_.router, *deps_.scheduler);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* backdrop = new SignupBackdrop(this);
  outer->addWidget(backdrop);
  QVBoxLayout* column = signupColumn(backdrop, 520, 180);
  QWidget* form = column->parentWidget();
  column->addWidget(signupTitle("profiling.title", qtr("lets_learn_from_each_other"), form));
  column->addWidget(signupLine("profiling.subtitle", qtr("choose_nickname_and_country"), form));

  column->addWidget(new QLabel(qtr("nickname"), form));
  auto* nicknameRow = new QHBoxLayout;
  nickname_ = new QLineEdit(form);
  nickname_->setPlaceholderText(qtr("nickname"));
  ui::setSemanticsLabel(nickname_, "profiling.nickname", qtr("nickname"), false);
  nicknameRow->addWidget(nickname_, 1);
  checking_ = new QLabel(QString::fromUtf8("\xE2\x8F\xB3"), form);
  checking_->setFixedSize(15, 15);
  ui::setSemanticsLabel(checking_, "profiling.nickname.checking", qtr("tLOADING"), false);
  checking_->hide();
  nicknameRow->addWidget(checking_);
  column->addLayout(nicknameRow);
  nicknameError_ = new QLabel(form);
  nicknameError_->setStyleSheet("color: #c62828;");
  ui::setSemanticsId(nicknameError_, "profiling.nickname.error", false);
  nicknameError_->hide();
  column->addWidget(nicknameError_);

  country_ = new CountryBox("profiling.country", qtr("select_country") + " *", qtr("select_country"), form);
  country_->onPicked = [this](const Country* c) { controller_.country = c; };
  column->addWidget(country_);

  column->addWidget(new QLabel(qtr("your_bio"), form));
  bio_ = new QPlainTextEdit(form);
  bio_->setMinimumHeight(bio_->fontMetrics().lineSpacing() * 4 + 16);
  ui::setSemanticsLabel(bio_, "profiling.bio", qtr("your_bio"), false);
  column->addWidget(bio_);
  bioCount_ = new QLabel(form);
  bioCount_->setAlignment(Qt::AlignRight);
  ui::setSemanticsId(bioCount_, "profiling.bio.count", false);
  column->addWidget(bioCount_);
  bioError_ = new QLabel(form);
  bioError_->setStyleSheet("color: #c62828;");
  ui::setSemanticsId(bioError_, "profiling.bio.error", false);
  bioError_->hide();
  column->addWidget(bioError_);
  connect(bio_, &QPlainTextEdit::textChanged, this, [this] {
    // The field refuses input beyond the limit.
    QString text = bio_->toPlainText();
    if (text.size() > ProfilingController::kBioLimit) {
      const QSignalBlocker block(bio_);
      text.truncate(ProfilingController::kBioLimit);
      bio_->setPlainText(text);
      bio_->moveCursor(QTextCursor::End);
    }
    controller_.bio = text.trimmed().toStdString();
    bioCount_->setText(QString("%1/%2").arg(text.size()).arg(ProfilingController::kBioLimit));
  });
  bioCount_->setText(QString("0/%1").arg(ProfilingController::kBioLimit));

  spinner_ = new QLabel(QString::fromUtf8("\xE2\x8F\xB3"), form);
  spinner_->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(spinner_, "profiling.loading", qtr("tLOADING"), false);
  column->addWidget(spinner_);
  enter_ = new CustomButton("profiling.enter", qtr("enter_app"), form);
  connect(enter_, &QPushButton::clicked, this, [this] { enterApp(); });
  column->addWidget(enter_);
  connect(nickname_, &QLineEdit::textChanged, this, [this](const QString& text) { onNicknameChanged(text); });
  render();
  prefill();
}

std::optional<std::string> OnboardingProfilingPage::userId() const {
  if (user_ && !user_->id.empty()) return user_->id;
  if (deps_.auth) {
    if (auto signedIn = deps_.auth->getSignedInUser()) return signedIn->id;
  }
  return std::nullopt;
}

void OnboardingProfilingPage::render() {
  spinner_->setVisible(loading_);
  enter_->setVisible(!loading_);
  checking_->setVisible(controller_.isCheckingNickname);
}

void OnboardingProfilingPage::prefill() {
  QPointer<OnboardingProfilingPage> self = this;
  auto users = deps_.users;
  const auto id = userId();
  spawnFn([self, users, id]() -> Task<void> {
    UserResult<CustomUser> loaded = std::unexpected(std::make_exception_ptr(std::runtime_error("no signed-in user")));
    if (id && users) {
      std::function<void(Completion<UserResult<CustomUser>>)> call = [users, id](Completion<UserResult<CustomUser>> done) {
        users->getCustomUserById(*id, std::move(done));
      };
      loaded = co_await awaitCallback<UserResult<CustomUser>>(std::move(call));
    }
    if (!self) co_return;
    if (loaded) {
      self->profile_ = *loaded;
      self->controller_.ownNickname = loaded->nickname;
      const QString nick = QString::fromStdString(loaded->nickname.value_or("")).trimmed();
      if (!nick.isEmpty()) self->nickname_->setText(nick);
      const QString bio = QString::fromStdString(loaded->bio.value_or("")).trimmed();
      if (!bio.isEmpty()) self->bio_->setPlainText(bio);
      self->controller_.country = ProfilingController::resolveCountry(loaded->location_country);
    } else {
      logger().info("Profiling: the profile could not be loaded");
      if (!self->controller_.country) self->controller_.country = ProfilingController::resolveCountry(std::nullopt);
    }
    self->country_->setCountry(self->controller_.country);
    self->loading_ = false;
    self->render();
  });
}

void OnboardingProfilingPage::onNicknameChanged(const QString& text) {
  controller_.nicknameError.reset();
  controller_.nickname = text.trimmed().toStdString();
  if (!controller_.nickname.empty()) {
    checkNicknameUnique(controller_.nickname);
  } else {
    render();
  }
}

void OnboardingProfilingPage::checkNicknameUnique(std::string nick) {
  if (controller_.isOwnNickname(nick)) {
    controller_.nicknameError.reset();
    controller_.isCheckingNickname = false;
    render();
    return;
  }
  controller_.isCheckingNickname = true;
  controller_.nicknameError.reset();
  render();
  QPointer<OnboardingProfilingPage> self = this;
  auto repository = deps_.auth;
  spawnFn([self, repository, nick]() -> Task<void> {
    std::function<void(Completion<bool>)> call = [repository, nick](Completion<bool> done) {
      repository->checkNicknameExists(nick, std::move(done));
    };
    const bool taken = co_await awaitCallback<bool>(std::move(call));
    if (!self) co_return;
    if (taken) self->controller_.nicknameError = qtr("nickname_already_taken");
    self->controller_.isCheckingNickname = false;
    self->render();
    self->validateForm();
  });
}

bool OnboardingProfilingPage::validateForm() {
  validationShown_ = true;
  const auto nickProblem = controller_.validateNickname(nickname_->text());
  nicknameError_->setText(nickProblem.value_or(QString()));
  nicknameError_->setAccessibleName(nicknameError_->text());
  nicknameError_->setVisible(nickProblem.has_value());
  const auto bioProblem = controller_.validateBio(bio_->toPlainText());
  bioError_->setText(bioProblem.value_or(QString()));
  bioError_->setVisible(bioProblem.has_value());
  return !nickProblem && !bioProblem;
}

void OnboardingProfilingPage::enterApp() {
  if (!controller_.country) {
    snack(qtr("please_select_country"), true);
    return;
  }
  QPointer<OnboardingProfilingPage> self = this;
  auto users = deps_.users;
  const auto id = userId();
  std::optional<CustomUser> known = profile_;
  spawnFn([self, users, id, known]() -> Task<void> {
    std::optional<CustomUser> profile = known;
    std::string failure;
    if (!profile) {
      if (!id || !users) {
        failure = "onboarding opened without a signed-in user";
      } else {
        std::function<void(Completion<UserResult<CustomUser>>)> call = [users, id](Completion<UserResult<CustomUser>> done) {
          users->getCustomUserById(*id, std::move(done));
        };
        const UserResult<CustomUser> loaded = co_await awaitCallback<UserResult<CustomUser>>(std::move(call));
        if (loaded) {
          profile = *loaded;
        } else {
          failure = "the profile could not be loaded";
        }
      }
    }
    if (!self) co_return;
    if (!profile) {
      logger().error("[DEBUG] Error entering app from onboarding: " + failure);
      self->showEnterAppErrorDialog();
      co_return;
    }
    self->profile_ = profile;
    co_await self->submit(*profile);
  });
}

Task<void> OnboardingProfilingPage::submit(CustomUser profile) {
  if (!validateForm()) {
    snack(qtr("invalid_input"), true);
    co_return;
  }
  if (!controller_.country) {
    snack(qtr("please_select_country"), true);
    co_return;
  }
  QPointer<OnboardingProfilingPage> self = this;
  CustomUserPatch patch;
  patch.nickname = controller_.nickname;
  patch.bio = QString::fromStdString(controller_.bio).left(ProfilingController::kBioLimit).toStdString();
  patch.location_country = controller_.country->code;
  CustomUser updated = profile.copyWith(patch);
  auto users = deps_.users;
  std::function<void(Completion<UserResult<CustomUser>>)> call = [users, updated](Completion<UserResult<CustomUser>> done) {
    users->updateUserInformation(updated, std::move(done));
  };
  const UserResult<CustomUser> saved = co_await awaitCallback<UserResult<CustomUser>>(std::move(call));
  if (!saved) {
    std::string code;
    std::string text;
    try {
      std::rethrow_exception(saved.error());
    } catch (const BackendException& error) {
      code = error.code().value_or("");
      text = error.what();
    } catch (const std::exception& error) {
      text = error.what();
    }
    if (code == "23514") {
      logger().info("The profile was refused: the biography is too long");
      if (self) self->snack(qtr("tBIO_TOO_LONG"), true);
    } else {
      logger().error("Error in onSubmit", text);
      if (self) self->showEnterAppErrorDialog();
    }
    co_return;
  }
  co_await AuthHelper::markOnboardingAsDone();
  logger().info("[DEBUGonboarding] onboarding done");
  if (!self) co_return;
  co_await self->applyPendingReferral();
  if (!self || !pageStillRouted(self, *self->deps_.router)) co_return;
  self->snack(qtr("sesame_opens"), false);
  (void)self->deps_.router->replace(HomeRoute());
}

Task<void> OnboardingProfilingPage::applyPendingReferral() {
  auto pending = deps_.pendingReferral;
  auto referrals = deps_.referrals;
  if (!pending || !referrals) co_return;
  const std::optional<std::string> code = pending->get();
  if (!code || QString::fromStdString(*code).trimmed().isEmpty()) co_return;
  std::function<void(Completion<ReferralApplyResult>)> call = [referrals, code](Completion<ReferralApplyResult> done) {
    referrals->applyReferralOnSignup(*code, std::move(done));
  };
  const ReferralApplyResult result = co_await awaitCallback<ReferralApplyResult>(std::move(call));
  if (const auto* success = std::get_if<ReferralApplySuccess>(&result)) {
    pending->clear();
    logger().info("Referral applied: +" + std::to_string(success->welcomeQuibets) + " quibets");
    pending->setWelcomeBonus(success->welcomeQuibets);
  } else if (const auto* error = std::get_if<ReferralApplyError>(&result); error) {
    if (error->error == "network" || error->error == "guest") {
      logger().info("Referral apply deferred (" + error->error + ")");
    } else {
      pending->clear();
      logger().info("Referral not applied: " + error->error);
    }
  }
}

void OnboardingProfilingPage::showEnterAppErrorDialog() {
  DialogSpec spec;
  spec.id = "profiling.error";
  spec.title = qtr("something_went_wrong");
  spec.text = qtr("tONBOARDING_ENTER_ERROR_BODY");
  spec.dismissible = false;
  spec.actions = {{"profiling.error.support", QString::fromUtf8("\xF0\x9F\x8E\xA7  ") + qtr("tCONTACT_SUPPORT"),
                   DialogAction::Style::text, 0},
                  {"profiling.error.back", qtr("back_to_login"), DialogAction::Style::filled, 1}};
  OpenDialog dialog = openDialog(this, std::move(spec));
  if (!dialog.panel) return;
  QPushButton* support = dialog.takeOverButton("profiling.error.support");
  QPointer<QWidget> panel = dialog.panel;
  const std::string address = deps_.supportEmail;
  QObject::connect(support, &QPushButton::clicked, support, [panel, address] {
    QUrl mail;
    mail.setScheme("mailto");
    mail.setPath(QString::fromStdString(address));
    QUrlQuery query;
    query.addQueryItem("subject", "Support-Anfrage");
    mail.setQuery(query);
    if (!address.empty() && canOpenUrl(mail.toString())) {
      openUrlSafe(panel, mail.toString());
    } else {
      logger().info("The support mail cannot be opened");
      if (panel) FriendlyError::show(panel, qtr("tEMAIL_OPEN_FAILED"), std::nullopt, qtr("tERR_HINT_WRITE_SUPPORT"));
    }
  });
  QPointer<OnboardingProfilingPage> self = this;
  auto bloc = deps_.authBloc;
  auto host = flowHost_;
  spawnFn([dialog, bloc, host]() -> Task<void> {
    const int answer = co_await dialog.answer();
    if (answer != 1) co_return;
    if (bloc) bloc->add(SignOutPressedEvent{});
    host->replaceAll(AuthDestination::signIn());
  });
}

void OnboardingProfilingPage::snack(const QString& text, bool error) {
  auto* host = ui::OverlayHost::of(this);
  if (!host) return;
  host->hideSnackbar();
  ui::SnackbarLook look;
  look.background = error ? QColor(0xFF, 0x52, 0x52) : QColor(0x2E, 0x7D, 0x32);
  look.foreground = Qt::white;
  host->showSnackbar(text, std::chrono::seconds(3), look);
}

}  // namespace grv
