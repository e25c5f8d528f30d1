// A dialog's button taken over by its caller: its click no longer answers the dialog, while the
// connections Qt keeps on the button stay. The style sheet keeps its record of a button up to date
// through them; cut, a theme change after the dialog was gone read freed memory.
#include <gtest/gtest.h>

#include <QPushButton>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "platform/async/scheduler.h"
#include "platform/ui/overlay_host.h"
#include "shell_services_support.h"

namespace grv {
namespace {

TEST(ModalDialog, ATakenOverButtonNoLongerAnswersButKeepsItsOtherConnections) {
  FakeScheduler time;
  auto* content = new QWidget;
  ui::OverlayHost host(content, time);
  host.resize(800, 600);
  host.show();
  DialogSpec spec;
  spec.id = "check";
  spec.title = "Check";
  spec.actions = {{"check.ok", "OK", DialogAction::Style::filled, 1}};
  OpenDialog dialog = openDialog(content, spec);
  ASSERT_NE(dialog.panel, nullptr);
  QPushButton* ok = dialog.button("check.ok");
  bool goneSeen = false;
  QObject::connect(ok, &QObject::destroyed, [&goneSeen] { goneSeen = true; });
  int clicks = 0;
  ASSERT_EQ(dialog.takeOverButton("check.ok"), ok);
  QObject::connect(ok, &QPushButton::clicked, [&clicks] { ++clicks; });

  ok->click();
  shelltest::settle(time);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(host.topModal(), dialog.panel) << "the click no longer closes the dialog";

  EXPECT_TRUE(dialog.close(1));
  shelltest::settle(time);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(goneSeen) << "the button's own connections were cut";
}

}  // namespace
}  // namespace grv
