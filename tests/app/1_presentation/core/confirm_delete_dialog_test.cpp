// The deletion confirmation answers true, false or nothing, and says so in the user's words.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/1_presentation/core/widgets/confirm_delete_dialog.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/ui/overlay_host.h"

namespace grv {
namespace {

struct ConfirmDeleteCase {
  const char* name;
  const char* press;  // a button's id, or "" for a click outside
  std::optional<bool> expected;
};

class ConfirmDeleteDialogTest : public ::testing::TestWithParam<ConfirmDeleteCase> {};

TEST_P(ConfirmDeleteDialogTest, AnswersWhatTheUserChose) {
  FakeScheduler time;
  auto* content = new QWidget;
  ui::OverlayHost host(content, time);
  host.resize(800, 600);
  host.show();
  bool answered = false;
  std::optional<bool> answer;
  spawnFn([&]() -> Task<void> {
    answer = co_await showConfirmDeleteDialog(content, "Delete the note?", "It cannot be restored.");
    answered = true;
  });
  QCoreApplication::processEvents();
  QWidget* panel = host.topModal();
  ASSERT_NE(panel, nullptr);
  auto* title = panel->findChild<QLabel*>("dialog.confirmDelete.title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Delete the note?");
  EXPECT_NE(panel->findChild<QPushButton*>("dialog.confirmDelete.cancel"), nullptr);
  EXPECT_NE(panel->findChild<QPushButton*>("dialog.confirmDelete.delete"), nullptr);

  const std::string press = GetParam().press;
  if (press.empty()) {
    host.closeModal(panel);
  } else {
    panel->findChild<QPushButton*>(QString::fromStdString(press))->click();
  }
  for (int i = 0; i < 10 && !answered; ++i) {
    time.flush();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_TRUE(answered);
  EXPECT_EQ(answer, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmDeleteDialogTest,
                         ::testing::Values(ConfirmDeleteCase{"Delete", "dialog.confirmDelete.delete", true},
                                           ConfirmDeleteCase{"Cancel", "dialog.confirmDelete.cancel", false},
                                           ConfirmDeleteCase{"Dismissed", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grv
