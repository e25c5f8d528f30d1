// Invites and sharing headless on the embedded backend in memory: the redeem page opened by the
// app's router (lookup, card, accept, refusals), the share sheet (roles, code, copy) and the
// garden summary that is shared.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/1_presentation/garden/sharing/garden_share_helper.h"
#include "app/1_presentation/garden/sharing/redeem_invite_page.h"
#include "app/1_presentation/garden/sharing/share_garden_sheet.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"
#include "app/core/supabase_client.h"
#include "event_loop_support.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "tests/app/4_infrastructure/repositories/garden_public_side_support.h"

namespace grv {
namespace {

using Names = std::vector<std::string>;

struct InviteFixture : ::testing::Test, publictest::PublicSide {
  AppRouter router{[] { return true; }};
  QWidget window;
  ui::OverlayHost* host = nullptr;
  std::string moss, fern;
  std::int64_t mossGarden = 0;

  void SetUp() override {
    ASSERT_TRUE(translations().loadFromAssets("en"));
    setSupabaseClient(backend);
    router.setAnimationsEnabled(false);
    host = new ui::OverlayHost(router.host(), time, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    window.resize(800, 700);
    window.show();
    moss = account("moss");
    mossGarden = garden("Moss's garden");
    fern = account("fern");
    ASSERT_TRUE(router.replaceAllByPath("/garden").value());
  }
  void TearDown() override {
    router.host()->setParent(nullptr);
    setSupabaseClient(nullptr);
  }
  void settle() { accounttest::settle(time); }
  std::string inviteCode(const std::string& role = "advisor") {
    signIn("moss");
    const std::string code = (*run(GardenInviteRepo::createInvite(backend, mossGarden, role)))["invite_code"];
    signIn("fern");
    return code;
  }
  RedeemInvitePage* openRedeemPage() {
    EXPECT_TRUE(router.push(RedeemInviteRoute()).value());
    settle();
    return dynamic_cast<RedeemInvitePage*>(router.currentPage());
  }
  QString labelText(QWidget* root, const char* id) {
    auto* label = qobject_cast<QLabel*>(ui::findBySemanticsId(root, id));
    return label ? label->text() : QString("<none>");
  }
  QAbstractButton* button(QWidget* root, const char* id) {
    return qobject_cast<QAbstractButton*>(ui::findBySemanticsId(root, id));
  }
};

TEST_F(InviteFixture, LooksUpTheTrimmedCodeAndAcceptsTheFieldsCurrentText) {
  const std::string code = inviteCode();
  RedeemInvitePage* page = openRedeemPage();
  ASSERT_NE(page, nullptr) << "the route opens the redeem page";
  EXPECT_TRUE(page->codeField()->text().isEmpty());
  page->search();  // an empty code does nothing
  EXPECT_FALSE(page->searching());

  page->codeField()->setText(QString::fromStdString("  " + code + " "));
  page->searchButton()->click();
  settle();
  ASSERT_TRUE(page->invite());
  EXPECT_EQ(labelText(page, "redeem.gardenName"), "Moss's garden");
  EXPECT_EQ(labelText(page, "redeem.invitedBy"), "Invited by moss");
  EXPECT_TRUE(labelText(page, "redeem.role").endsWith("Advisor"));
  EXPECT_TRUE(labelText(page, "redeem.validUntil").contains("Valid until"));
  ASSERT_NE(page->acceptButton(), nullptr);
  EXPECT_TRUE(page->acceptButton()->isEnabled());

  // The accept sends what the field holds now, not the code looked up.
  page->codeField()->setText("NOT-THE-CODE");
  page->acceptButton()->click();
  settle();
  EXPECT_EQ(labelText(host, "friendly-error.message"), "The invite could not be accepted.");
  EXPECT_EQ(router.stackNames(), (Names{"GardenRoutes", "RedeemInviteRoute"}));
  EXPECT_FALSE(page->accepting());

  page->codeField()->setText(QString::fromStdString(" " + code + "  "));
  page->acceptButton()->click();
  settle();
  EXPECT_EQ(router.stackNames(), (Names{"GardenRoutes", "GardenDetailRoute"}));
  const auto* args = router.current()->argsAs<GardenDetailRouteArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->gardenId, mossGarden);
  EXPECT_FALSE(args->isOwningGarden) << "an advisor does not own the garden";
  EXPECT_EQ(host->snackbarText(), "Invite accepted. Welcome to the garden!");
}

TEST_F(InviteFixture, AnUnknownCodeAnExpiredOrUsedInviteAndAPageClosedMidLookup) {
  RedeemInvitePage* page = openRedeemPage();
  page->codeField()->setText("UNKNOWN");
  page->search();
  settle();
  EXPECT_FALSE(page->invite());
  EXPECT_EQ(page->errorLabel()->text(), "No invite with this code was found.");
  EXPECT_FALSE(page->inviteCard()->isVisibleTo(page));

  struct Case {
    const char* name;
    std::int64_t expiresInSeconds;
    bool used;
    const char* chip;
    bool acceptable;
  };
  const std::vector<Case> cases = {
      {"valid", 3600, false, "redeem.validUntil", true},
      {"expired a minute ago", -60, false, "redeem.expired", false},
      {"already used", 3600, true, "redeem.validUntil", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expires = DateTime::now().add(std::chrono::seconds(c.expiresInSeconds)).toIso8601String();
    Json row = {{"garden_name", nullptr}, {"inviter_name", nullptr}, {"role", "viewer"}, {"expires_at", expires},
                {"accepted_at", c.used ? Json("2026-05-30T10:00:00Z") : Json()}};
    backend->registerRpc("find_invite_by_code", [row](EmbeddedBackend&, const CallContext&, const Json&) { return Json::array({row}); });
    page->codeField()->setText("ANY");
    page->search();
    settle();
    ASSERT_TRUE(page->invite());
    EXPECT_EQ(labelText(page, "redeem.gardenName"), "—");
    EXPECT_EQ(labelText(page, "redeem.invitedBy"), "Invited by a gardener");
    EXPECT_NE(ui::findBySemanticsId(page, c.chip), nullptr);
    EXPECT_EQ(ui::findBySemanticsId(page, "redeem.used") != nullptr, c.used);
    EXPECT_EQ(page->acceptButton()->isEnabled(), c.acceptable);
  }

  // A page closed while its lookup waits drops the answer.
  page->codeField()->setText("ANY");
  page->search();
  router.pop();
  settle();
  EXPECT_EQ(router.stackNames(), (Names{"GardenRoutes"}));
}

TEST(InviteRefusal, TheLastCauseCheckedWins) {
  struct Case {
    const char* error;
    std::optional<std::string> key;
  };
  const std::vector<Case> cases = {
      {"P0001: invite expired", "tINVITE_EXPIRED"},
      {"invite already used", "tINVITE_ALREADY_USED"},
      {"cannot accept your own invite", "tCANNOT_ACCEPT_OWN_INVITE"},
      {"expired, and it is your own invite", "tCANNOT_ACCEPT_OWN_INVITE"},
      {"expired and already used", "tINVITE_ALREADY_USED"},
      {"already used own invite, expired", "tCANNOT_ACCEPT_OWN_INVITE"},
      {"accept_garden_invite returned empty", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(inviteRefusalMessageKey(c.error), c.key) << c.error;
}

TEST_F(InviteFixture, TheShareSheetCreatesACodeForTheChosenRoleAndCopiesIt) {
  signIn("moss");
  ShareGardenSheet::show(router.currentPage(), static_cast<int>(mossGarden), "Moss's garden");
  QWidget* sheet = host->topModal();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(labelText(sheet, "shareSheet.title"), "🔗 Share Moss's garden");
  EXPECT_TRUE(button(sheet, "shareSheet.role.advisor")->isChecked()) << "advisor is chosen at first";
  button(sheet, "shareSheet.role.viewer")->click();
  EXPECT_EQ(sheet->findChild<QLabel*>("shareSheet.roleHint")->text(), qtr("tROLE_HINT_viewer"));
  button(sheet, "shareSheet.generate")->click();
  EXPECT_FALSE(button(sheet, "shareSheet.generate")->isEnabled()) << "disabled while generating";
  settle();
  const QString code = labelText(sheet, "shareSheet.code");
  const Json rows = selectAsSystem("garden_invites");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["role"], "viewer");
  EXPECT_EQ(code.toStdString(), rows[0]["invite_code"].get<std::string>());
  EXPECT_EQ(sheet->findChild<QLabel*>("shareSheet.expiry")->text(), "The invite is valid for 7 days.");
  button(sheet, "shareSheet.copy")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), code);
  EXPECT_EQ(host->snackbarText(), "Copied");
  button(sheet, "shareSheet.done")->click();
  settle();
  EXPECT_EQ(host->modalCount(), 0);

  // Signed out nothing is created: the message, and the role choice stays.
  signOut();
  ShareGardenSheet::show(router.currentPage(), static_cast<int>(mossGarden), "Moss's garden");
  sheet = host->topModal();
  button(sheet, "shareSheet.generate")->click();
  settle();
  EXPECT_EQ(host->snackbarText(), qtr("tERROR_CREATING_INVITE"));
  EXPECT_NE(ui::findBySemanticsId(sheet, "shareSheet.generate"), nullptr);
  EXPECT_TRUE(button(sheet, "shareSheet.generate")->isEnabled());
}

// ---- the shared summary ----

GardenPlant summaryPlant(std::string growtype, std::int64_t copies, double diameter, const char* calPerGram = nullptr) {
  Plant plant(1, "Plant", "Planta");
  plant.growtype = std::move(growtype);
  plant.harvest_ton_per_ha = "10";
  if (calPerGram) plant.cal_per_g = calPerGram;
  GardenPlant gp;
  gp.gardenId = 1;
  gp.plant = PlantRef(plant);
  gp.copies = copies;
  gp.diameter = diameter;
  return gp;
}

TEST(GardenShareSummary, CountsAreasAndTheFoodShare) {
  translations() = Translations();  // the keys as they stand
  Garden garden;
  garden.id = 1;
  garden.name = "Moss";
  garden.size = 100;
  garden.gardenPlants = {summaryPlant("B", 1, 2), summaryPlant("p", 2, 0), summaryPlant("PB", 1, 0), summaryPlant("K", 3, 0)};
  EXPECT_EQ(GardenShareHelper::summaryText(garden, "https://grovanthel.app"),
            "tIN_MY_GARDEN Moss tI_HAVE:\n🌳 1 tTREES, 🌿 0 tSHRUBS, 🌱 3 tHERBS, 🌾 3 tCLIMBERS\n\n"
            "tTHESE_PLANTS_COVER 3 m² (3.1% tOF_TOTAL_AREA).\n\n"
            "tTHEY_PROVIDE 0% tOF_YOUR_ANNUAL_KCAL_NEEDS.\n\n"
            "tWHAT_CAN_YOUR_GARDEN_DO?\ntCHECK_OUT_GROVANTHEL 👉 https://grovanthel.app\n");
  struct Case {
    const char* name;
    std::int64_t size;
    GardenPlant plant;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"size 0: area share 0", 0, summaryPlant("B", 1, 2), "3 m² (0% "},
      {"more than a year's calories: 100", 100, summaryPlant("B", 10, 10, "1000"), "tTHEY_PROVIDE 100% "},
      {"a little food", 1000, summaryPlant("B", 1, 2, "2"), "tTHEY_PROVIDE 0% "},
  };
  for (const auto& c : cases) {
    garden.size = c.size;
    garden.gardenPlants = {c.plant};
    EXPECT_NE(GardenShareHelper::summaryText(garden, "").find(c.expected), std::string::npos) << c.name;
  }
  garden.size.reset();
  EXPECT_THROW(GardenShareHelper::summaryText(garden, ""), std::invalid_argument) << "a garden without a size";
}

TEST_F(InviteFixture, SharingAGardenWithoutASizeEndsWithTheFailureMessage) {
  Garden garden;
  garden.id = mossGarden;
  garden.name = "Moss";
  accounttest::finish(time, GardenShareHelper::shareGarden(router.currentPage(), garden));
  EXPECT_EQ(host->snackbarText(), "The garden could not be shared.");
  EXPECT_EQ(host->modalCount(), 0);
}


TEST_F(InviteFixture, SharingAGardenWritesThePictureAndOpensTheSharePanelUntilItCloses) {
  Garden garden;
  garden.id = mossGarden;
  garden.name = "Moss";
  garden.size = 100;
  QFile::remove(QDir::temp().filePath("shared_garden_image.jpg"));
  bool finished = false;
  QWidget* page = router.currentPage();
  spawnFn([&finished, page, garden]() -> Task<void> {
    co_await GardenShareHelper::shareGarden(page, garden);
    finished = true;
  });
  ASSERT_TRUE(spinUntil([&] {
    time.flush();
    return host->topModal() != nullptr;
  }));
  QWidget* panel = host->topModal();
  EXPECT_EQ(ui::semanticsIdOf(panel), "share.panel");
  EXPECT_EQ(labelText(panel, "share.file"), "shared_garden_image.jpg") << "without note photos: the logo";
  EXPECT_TRUE(QFileInfo(QDir::temp().filePath("shared_garden_image.jpg")).size() > 0);
  auto* text = qobject_cast<QPlainTextEdit*>(ui::findBySemanticsId(panel, "share.text"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->toPlainText().startsWith("In my garden Moss I have:"));
  EXPECT_FALSE(finished) << "the share waits for the panel";
  button(panel, "share.close")->click();
  EXPECT_TRUE(spinUntil([&] {
    time.flush();
    return finished;
  }));
}

}  // namespace
}  // namespace grv
