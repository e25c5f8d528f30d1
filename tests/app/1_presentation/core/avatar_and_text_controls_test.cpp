// Avatars (picture source, online ring, rank ring and their sizes), outlined text, and a picture
// of the text controls that have no page of their own yet.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/avatar.h"
#include "app/1_presentation/core/widgets/custom_expandable_header.h"
#include "app/1_presentation/core/widgets/custom_icon_button.h"
#include "app/1_presentation/core/widgets/expandable_rich_text.h"
#include "app/1_presentation/core/widgets/linkified_text.h"
#include "app/1_presentation/core/widgets/outlined_text.h"
#include "app/1_presentation/core/widgets/safe_slider.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

// The initials service's host for one test.
struct InitialsHost {
  explicit InitialsHost(const std::string& host) { AvatarSettings::load({{AvatarSettings::kInitialsHostKey, host}}); }
  ~InitialsHost() { AvatarSettings::load({}); }
};

TEST(Avatar, PicksItsPictureAndSizesItsRings) {
  FakeScheduler time;
  time.install();
  InitialsHost initials("initials.example.net");
  const DateTime now = time.now();
  struct Case {
    const char* name;
    QString url;
    AvatarOptions options;
    AvatarLook::Source source;
    bool online;
    double size;
  };
  AvatarOptions nineMinutes;
  nineMinutes.showOnlineRing = true;
  nineMinutes.lastSeen = now - std::chrono::duration_cast<Duration>(9min + 59s);
  AvatarOptions tenMinutes = nineMinutes;
  tenMinutes.lastSeen = now - std::chrono::duration_cast<Duration>(10min);
  AvatarOptions rank;
  rank.levelRingColor = QColor("#C9A227");
  AvatarOptions both = nineMinutes;
  both.levelRingColor = QColor("#C9A227");
  AvatarOptions ringWithoutLastSeen;
  ringWithoutLastSeen.showOnlineRing = true;
  const std::vector<Case> cases = {
      {"empty address", "", {}, AvatarLook::Source::unknownUser, false, 40},
      {"initials service", "https://initials.example.net/api/?name=AB", {}, AvatarLook::Source::unknownUser, false, 40},
      {"asset", "assets/avatars/unknown_user.jpg", {}, AvatarLook::Source::asset, false, 40},
      {"web picture", "https://cdn.example.org/u/1.jpg", {}, AvatarLook::Source::remote, false, 40},
      {"storage path is no picture", "avatars/1.jpg", {}, AvatarLook::Source::unknownUser, false, 40},
      {"seen 9 minutes ago", "", nineMinutes, AvatarLook::Source::unknownUser, true, 46},
      {"seen 10 minutes ago keeps its room", "", tenMinutes, AvatarLook::Source::unknownUser, false, 46},
      {"online ring, never seen", "", ringWithoutLastSeen, AvatarLook::Source::unknownUser, false, 46},
      {"rank ring", "", rank, AvatarLook::Source::unknownUser, false, 45},
      {"both rings", "", both, AvatarLook::Source::unknownUser, true, 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AvatarLook look = AvatarLook::of(c.url, 40, c.options);
    EXPECT_EQ(look.source, c.source);
    EXPECT_EQ(look.online, c.online);
    EXPECT_DOUBLE_EQ(look.outerSize, c.size);
    std::unique_ptr<QWidget> view(buildAvatar(c.url, 40, c.options));
    EXPECT_EQ(view->width(), static_cast<int>(std::ceil(c.size)));
  }
  installScheduler(nullptr);
}

QColor avatarCentreColour(QWidget* view) {
  const QImage image = view->grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(Avatar, AWebPictureIsFetchedButAnInitialsPictureNeverIs) {
  testing::LocalServer server;
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  server.answer = [&](const testing::Received&) {
    return std::optional<std::string>(testing::LocalServer::reply(200, png.toStdString(), "", "image/png"));
  };
  InitialsHost initials("localhost");
  const QString picture = server.url("/avatar/7.png?size=80").toString();
  std::unique_ptr<QWidget> remote(buildAvatar(picture, 40));
  ASSERT_TRUE(spinUntil([&] { return avatarCentreColour(remote.get()) == QColor(Qt::red); }));
  EXPECT_EQ(server.received.size(), 1u);

  const QString initialsPicture = "http://localhost:" + QString::number(server.url("/").port()) + "/?name=AB";
  std::unique_ptr<QWidget> none(buildAvatar(initialsPicture, 40));
  spinUntil([] { return false; }, 200);
  EXPECT_EQ(server.received.size(), 1u) << "the initials address is never fetched";
  EXPECT_NE(avatarCentreColour(none.get()), QColor(Qt::red));
}

TEST(TextOutlineShadows, FourShadowsTowardTheCornersInOrder) {
  const auto shadows = textOutlineShadows(Qt::black, 2, 1.5, 0.3);
  ASSERT_EQ(shadows.size(), 4u);
  const std::vector<QPointF> offsets = {{-1.5, -1.5}, {1.5, -1.5}, {1.5, 1.5}, {-1.5, 1.5}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shadows[i].offset, offsets[i]);
    EXPECT_DOUBLE_EQ(shadows[i].blurRadius, 2);
    EXPECT_NEAR(shadows[i].color.alphaF(), 0.3, 0.01);
  }
}

// The text controls drawn together for people to look at: <test output>/text_controls/.
TEST(TextControlsPicture, DrawsLinkedTextFoldedTextAvatarsSlidersAndLabels) {
  ASSERT_TRUE(translations().loadFromAssets("en"));
  FakeScheduler time;
  QWidget page;
  page.setStyleSheet("background: white;");
  auto* column = new QVBoxLayout(&page);
  LinkifiedTextOptions phones;
  phones.detectPhones = true;
  column->addWidget(new LinkifiedText(
      "Seeds from www.seeds.example.com. Questions: anna@example.org or +49 761 1234567.", phones));
  ExpandableRichTextOptions folded;
  folded.collapsedLength = 90;
  column->addWidget(new ExpandableRichText(
      "The fruit ripens in late summer; the bark and leaves make a fine mulch. Details at "
      "https://example.org/guides/mulch (in German). More about the roots below.\n\nSecond paragraph.",
      folded));
  auto* avatars = new QWidget;
  auto* row = new QHBoxLayout(avatars);
  AvatarOptions online;
  online.showOnlineRing = true;
  online.lastSeen = DateTime::now();
  AvatarOptions ranked;
  ranked.levelRingColor = QColor("#C9A227");
  ranked.levelRingGlow = true;
  AvatarOptions both = online;
  both.levelRingColor = QColor("#2E7D32");
  row->addWidget(buildAvatar("", 48));
  row->addWidget(buildAvatar("", 48, online));
  row->addWidget(buildAvatar("assets/avatars/unknown_user.jpg", 48, ranked));
  row->addWidget(buildAvatar("", 48, both));
  row->addWidget(new CustomIconButton(QIcon(), "tOPEN", [] {}));
  auto* labels = new QWidget;
  labels->setStyleSheet("background: #6D8F4E;");
  labels->setFixedSize(80, 60);
  auto* labelRow = new QHBoxLayout(labels);
  labelRow->addWidget(buildStableRotatedText2("12 y", "Maximum age", 12));
  labelRow->addWidget(buildStableRotatedText("3.2", "Calories per gram", Qt::white, Qt::black, 4, 30, 20, 12, -0.4));
  row->addWidget(labels);
  row->addStretch(1);
  column->addWidget(avatars);
  SafeSliderOptions sliderOptions;
  sliderOptions.onChanged = [](double) {};
  column->addWidget(new SafeSlider(6.5, 4, 8, sliderOptions));
  column->addWidget(new SafeSlider(5, 5, 5, sliderOptions));
  column->addWidget(new SafeRangeSlider(12, -3, 3, 11, std::nullopt, [](double, double) {}));
  column->addWidget(new CustomExpandableHeader(new QLabel("Recent events"), new QLabel("Watered the beans"), {}, time));
  page.resize(520, 460);
  page.show();
  spinUntil([] { return false; }, 300);  // the asset pictures decode off the loop
  const QImage image = page.grab().toImage();
  EXPECT_FALSE(image.isNull());
  const QByteArray root = qgetenv("GROVANTHEL_TEST_OUTPUT");
  if (!root.isEmpty()) {
    const QString dir = QString::fromUtf8(root) + "/text_controls";
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/text_controls.png"));
  }
}

}  // namespace
}  // namespace grv
