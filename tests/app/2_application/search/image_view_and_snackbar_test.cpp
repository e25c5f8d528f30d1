// The picture carousel's selection and the snack bar messenger's offline replacement.
#include <gtest/gtest.h>

#include "app/2_application/image_view/image_view_bloc.h"
#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "tests/app/2_application/search/search_state_test_support.h"

namespace grv {
namespace {

using searchtest::settleSearch;

TEST(ImageViewBloc, StepsStayInsideTheListAndEmitNothingAtItsEnds) {
  FakeScheduler time;
  time.install();
  auto bloc = std::make_shared<ImageViewBloc>(std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"});
  int published = 0;
  auto sub = bloc->stream().listen([&](const ImageViewState&) { ++published; });
  EXPECT_EQ(bloc->state().selectedIndex, 0u);
  EXPECT_EQ(bloc->state().first(), "a.jpg");
  bloc->add(ImageViewPreviousEvent{});
  settleSearch(time);
  EXPECT_EQ(published, 0);
  bloc->add(ImageViewSelectEvent{2});
  bloc->add(ImageViewNextEvent{});
  settleSearch(time);
  EXPECT_EQ(bloc->state().selectedIndex, 2u);
  EXPECT_EQ(published, 1);
  bloc->add(ImageViewPreviousEvent{});
  bloc->add(ImageViewSelectEvent{7});  // not a position: the selection stays
  settleSearch(time);
  EXPECT_EQ(bloc->state().selectedIndex, 1u);
  bloc->close();

  auto empty = std::make_shared<ImageViewBloc>(std::vector<std::string>{});
  EXPECT_FALSE(empty->state().selectedIndex);
  EXPECT_FALSE(empty->state().hasImages());
  empty->add(ImageViewNextEvent{});
  empty->add(ImageViewPreviousEvent{});
  settleSearch(time);
  EXPECT_FALSE(empty->state().selectedIndex);
}

TEST(SnackbarMessengerCubit, NetworkErrorsBecomeTheOfflineTextOnlyWhileOffline) {
  FakeScheduler time;
  time.install();
  ASSERT_TRUE(searchtest::loadEnglishTexts());
  auto presenter = std::make_shared<searchtest::RecordingPresenter>();
  auto connectivity = std::make_shared<searchtest::SwitchedConnectivity>();
  auto messenger = std::make_shared<SnackbarMessengerCubit>(presenter, connectivity);
  const std::string offlineText = tr("tOFFLINE_GENERIC");
  struct Case {
    std::string message;
    bool online;
    bool replaced;
  };
  const Case cases[] = {
      {"ClientException: Connection refused", false, true},
      {"ClientException: Connection refused", true, false},
      {"Failed host lookup: 'backend'", false, true},
      {"Saved", false, false},
  };
  for (const auto& c : cases) {
    connectivity->online = c.online;
    messenger->showSnackbar(c.message);
    EXPECT_EQ(presenter->shown.back().message, c.replaced ? offlineText : c.message) << c.message;
  }
  // Without a connectivity state the device counts as online.
  auto unknown = std::make_shared<SnackbarMessengerCubit>(presenter, nullptr);
  unknown->showSnackbar("SocketException: reset");
  EXPECT_EQ(presenter->shown.back().message, "SocketException: reset");

  // An action travels with its message; before the app view exists nothing is shown.
  int pressed = 0;
  messenger->showSnackbar("Removed", "Undo", [&] { ++pressed; });
  EXPECT_EQ(presenter->shown.back().buttonMessage, "Undo");
  presenter->pressAction();
  EXPECT_EQ(pressed, 1);
  presenter->hasView = false;
  const auto count = presenter->shown.size();
  messenger->showSnackbar("Lost");
  EXPECT_EQ(presenter->shown.size(), count);
  EXPECT_EQ(messenger->state(), SnackbarType::info);
}

}  // namespace
}  // namespace grv
