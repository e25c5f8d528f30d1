#pragma once
// GardenPages: the gardens overview ("/garden"). It shows the gardens that the view tree's
// GardenBloc delivers (never loading them itself), in the order delivered: cover cards in the
// simple mode, list tiles in the professional mode, in two columns from 700 px of width. A
// footer adds a garden and counts gardens (game gardens left out) and plants (all of them). A
// failure keeps the last list on screen and is reported once per episode with a retry that
// restarts the watch of the user's own gardens. While a garden stream (re)starts the page is a
// bare progress ring.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/widgets/app_bar_deps.h"
#include "app/2_application/garden_bloc/garden_state.h"
#include "platform/async/stream.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace grv {

class AppSettings;
class ConnectivityCubit;
class FutureModeProvider;
class GardenBloc;
class ResponsiveMainScaffold;
class UserCubit;

// Whether the overview rebuilds for a new GardenBloc state: never for GardenCreatedSuccessfully;
// always when the kinds differ or either is no list; else when the lists differ in length or in
// a shown field of a garden at the same position (id, name, plant count, type, cover, zone,
// active flag, country, postal code, award count), when the selected ids differ, or unless the
// expanded ids are the same in number with every current one among the previous ones and both
// states carry the same filtered-plants map (an equal one: states are values, so a map carried
// over into a new state is a copy).
bool overviewBuildWhen(const GardenState& previous, const GardenState& current);

struct GardenPagesDeps {
  // Each empty field is taken from the view tree (AppScope::current()).
  std::shared_ptr<GardenBloc> gardens;
  AppSettings* settings = nullptr;
  std::shared_ptr<UserCubit> users;
  std::shared_ptr<FutureModeProvider> futureMode;
  std::shared_ptr<ConnectivityCubit> connectivity;
  AppBarDeps appBar;  // the garden menu's and the messages button's
  // The quick create dialog (none: CreateGardenModal::openAddGardenModal).
  std::function<void(QWidget* context)> openAddGardenModal;
};

class GardenPages : public QWidget {
 public:
  static constexpr int kTwoColumnWidth = 700;
  static constexpr int kCardWithPanelWidth = 412;
  // The list is built lazily: this many gardens at first and each time the view nears its end.
  static constexpr int kItemBatch = 24;

  explicit GardenPages(GardenPagesDeps deps = {}, QWidget* parent = nullptr);
  ~GardenPages() override;

  // For tests and tools: how often the content was built, whether a failure is reported.
  int buildCount() const { return builds_; }
  bool failureShown() const { return failureShown_; }
  bool showsLoading() const;
  int builtItems() const { return builtItems_; }
  ResponsiveMainScaffold* frame() const { return frame_; }

  // Handles one state as the holder's stream delivers it (messages, then the rebuild rule).
  void onState(const GardenState& state);

 private:
  struct Layout {
    bool twoColumns = false;
    bool cardPanels = false;
    bool operator==(const Layout&) const = default;
  };
  Layout layoutFor(int width) const;
  void showMessages(const GardenState& state);
  void rebuild();
  QWidget* buildEmptyView();
  QWidget* buildList(const std::vector<Garden>& gardens);
  QWidget* buildItem(const Garden& garden, const GardenListLoaded& list);
  void appendItems(int count);
  void appendWhileNearTheEnd();
  QWidget* buildFooter(const std::vector<Garden>& gardens);
  QWidget* addGardenButton(bool footer, QWidget* parent);
  QWidget* redeemInviteButton(QWidget* parent);
  void onAddGarden(bool footer);

  GardenPagesDeps deps_;
  GardenState previous_;
  std::optional<GardenListLoaded> shown_;
  bool failureShown_ = false;
  int builds_ = 0;
  Layout layout_;
  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  ResponsiveMainScaffold* frame_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* bodyColumn_ = nullptr;
  QWidget* content_ = nullptr;
  int builtItems_ = 0;
  QVBoxLayout* listLeft_ = nullptr;    // two columns
  QVBoxLayout* listRight_ = nullptr;
  QVBoxLayout* listSingle_ = nullptr;  // one column: the items, then the footer
  QScrollArea* scroll_ = nullptr;
  Subscription states_;
  Subscription modes_;
  std::uint64_t futureListener_ = 0;
};

}  // namespace grv
