// Expandable rich text: where a long user text is cut, how its links and plant-part words are
// set, and that a link opens only after the user agreed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "app/1_presentation/core/widgets/expandable_rich_text.h"
#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/1_presentation/core/widgets/open_user_content_link.h"
#include "app/utils/url_text.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"

namespace grv {
namespace {

class ExpandableRichTextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(translations().loadFromAssets("en")); }
};

TEST_F(ExpandableRichTextTest, CutsAtTheFirstBlankLineOrTheLengthButNeverInsideALink) {
  const QString withBlankLine = QString(40, 'a') + "\n\n" + QString(258, 'b');
  ASSERT_EQ(withBlankLine.size(), 300);
  const QString link = "https://example.org/a/long/path";
  const QString linkAcross = QString(20, 'c') + " " + link + " " + QString(40, 'd');
  struct Case {
    const char* name;
    QString text;
    int length;
    bool collapsible;
    qsizetype want;
  };
  const std::vector<Case> cases = {
      {"blank line within the length", withBlankLine, 300, true, 40},
      {"length before the blank line", withBlankLine, 30, true, 30},
      {"a link across the cut", linkAcross, 30, true, 21 + link.size()},
      {"short text", "Short note", 65, true, 10},
      {"not collapsible", withBlankLine, 30, false, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(collapsedCut(c.text, c.length, c.collapsible), c.want);
  }

  ExpandableRichTextOptions options;
  options.collapsedLength = 30;
  ExpandableRichText view(withBlankLine, options);
  EXPECT_EQ(view.shownText(), QString(30, 'a') + "...");
  EXPECT_FALSE(view.toggle()->isHidden());
  EXPECT_EQ(view.toggle()->text(), qtr("tSHOW_MORE"));
  view.toggle()->click();
  EXPECT_EQ(view.shownText(), withBlankLine);
  EXPECT_EQ(view.toggle()->text(), qtr("tSHOW_LESS"));
  view.setText(linkAcross);
  EXPECT_TRUE(view.isExpanded()) << "a new text keeps the flag";

  ExpandableRichText shortText("Short note");
  EXPECT_TRUE(shortText.toggle()->isHidden());
  options.collapsible = false;
  ExpandableRichText whole(withBlankLine, options);
  EXPECT_TRUE(whole.toggle()->isHidden());
  EXPECT_EQ(whole.shownText(), withBlankLine);
}

TEST_F(ExpandableRichTextTest, LinksLoseTrailingPunctuationAndPlantWordsAreBoldOutsideLinksOnly) {
  using Kind = RichTextRun::Kind;
  const auto runs = highlightKeywords("Fruitful tips at www.example.org/seed.");
  const std::vector<RichTextRun> want = {
      {"Fruit", Kind::keyword}, {"ful tips at ", Kind::plain}, {"www.example.org/seed", Kind::link}, {".", Kind::plain}};
  EXPECT_EQ(runs, want);

  struct TrimCase {
    const char* raw;
    const char* want;
  };
  for (const auto& c : std::vector<TrimCase>{{"https://a.org/x).", "https://a.org/x"},
                                             {"https://a.org/wiki/Rose_(plant)", "https://a.org/wiki/Rose_(plant)"},
                                             {"https://a.org/\u201D!", "https://a.org/"},
                                             {"...", ""}}) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(trimUrlTail(QString::fromUtf8(c.raw)), QString::fromUtf8(c.want));
  }
  EXPECT_EQ(normalizeUrl("WWW.example.org"), "https://WWW.example.org");
  EXPECT_EQ(hostOf("www.example.org/seed"), "www.example.org");
  EXPECT_EQ(hostOf("::"), "::");
}

// A dialog on a host, answered by pressing `press` ("" for a click outside).
void answerOpenLinkDialog(FakeScheduler& time, ui::OverlayHost& host, const QString& press, bool& done) {
  for (int i = 0; i < 10 && !host.topModal(); ++i) QCoreApplication::processEvents();
  QWidget* panel = host.topModal();
  ASSERT_NE(panel, nullptr);
  auto* hostLabel = panel->findChild<QLabel*>("dialog.openLink.host");
  ASSERT_NE(hostLabel, nullptr);
  EXPECT_EQ(hostLabel->text(), "www.example.org");
  if (press.isEmpty()) {
    host.closeModal(panel);
  } else {
    panel->findChild<QPushButton*>(press)->click();
  }
  for (int i = 0; i < 10 && !done; ++i) {
    time.flush();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_TRUE(done);
}

TEST_F(ExpandableRichTextTest, ALinkOpensOnlyAfterTheUserAgreed) {
  FakeScheduler time;
  std::vector<QString> opened;
  setUrlOpenerForTesting([&](const QUrl& url) {
    opened.push_back(url.toString());
    return true;
  });
  auto* content = new QWidget;
  ui::OverlayHost host(content, time);
  host.resize(800, 600);
  host.show();
  for (const QString& press : {QString("dialog.openLink.cancel"), QString()}) {
    bool done = false;
    spawnFn([&]() -> Task<void> {
      co_await openUserContentLink(content, "www.example.org/seed.");
      done = true;
    });
    answerOpenLinkDialog(time, host, press, done);
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(host.snackbarText().isEmpty());

  // Through a tap on the text's link.
  auto* text = new ExpandableRichText("See www.example.org/seed.", content);
  ASSERT_EQ(text->links(), std::vector<QString>{"www.example.org/seed"});
  Q_EMIT text->label()->linkActivated("0");
  bool shown = true;  // the tap's own task is not ours to wait for: the opener tells
  answerOpenLinkDialog(time, host, "dialog.openLink.open", shown);
  for (int i = 0; i < 10 && opened.empty(); ++i) {
    time.flush();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(opened, std::vector<QString>{"https://www.example.org/seed"});
  setUrlOpenerForTesting({});
}

}  // namespace
}  // namespace grv
