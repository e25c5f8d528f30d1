#pragma once
// The two drop-down menus of the app bars.
//
// DropMenu, the user menu at the right end of the home page's app bar: its button is the user's
// avatar with the rank's ring (a red dot while achievements wait to be claimed); its entries lead
// to the profile, achievements, the showroom (staff with the role "admin" only), the course, the
// knowledge hub, help, storage settings, the wallet (with the balance), the affiliate programme
// and the update check (only while an UpdateChecker is registered), switch the interface mode,
// and let a guest leave. With showMessages (narrow windows, whose app bar has no message button)
// the menu starts with the messages entry. The messages, achievements and affiliate rows follow
// their counters while the menu is open.
//
// DropMenuGarden, the menu of the gardens overview's app bar: add a garden, switch the future
// mode, sync now, and the interface mode. Every entry first needs the connection: offline it only
// shows "tNO_INTERNET_CONNECTION_GARDEN". The sync's outcome goes to the overlay host that was
// current when it started, also when the page has changed meanwhile.
//
// Both are views without state of their own; each entry is a row 48 px high. Rows carry the
// property "menuEntry" (the entry's name) and, where the app's action table has one, a
// semantics id ("menu.profile", ...).
#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/1_presentation/widgets/app_bar_deps.h"
#include "platform/async/stream.h"

class QLabel;
class QMenu;
class QToolButton;

namespace grv {

enum class Menu {
  messages, profile, achievements, showroom, course, knowledge, help, storage, wallet, affiliate, update,
  uiSimple, uiProfessional, guestLogout
};
enum class MenuGarden { add, futureMode, syncNow, uiSimple, uiExpert };

const char* menuEntryName(Menu entry);
const char* menuEntryName(MenuGarden entry);

class DropMenu : public QWidget {
 public:
  explicit DropMenu(bool showMessages, AppBarDeps deps = {}, QWidget* parent = nullptr);
  ~DropMenu() override;

  bool showMessages() const { return showMessages_; }
  // Builds the entries as they are now and shows them under the button; the menu deletes itself
  // once closed.
  QMenu* openMenu();
  // Builds the entries without showing them (owned by this view).
  QMenu* buildMenu();
  // What choosing an entry does.
  void select(Menu entry);

  QToolButton* button() const { return button_; }
  // The achievements dot on the avatar.
  QLabel* achievementsDot() const { return dot_; }

 private:
  void rebuildButton();
  void updateDot();

  bool showMessages_;
  AppBarDeps deps_;
  QToolButton* button_ = nullptr;
  QWidget* avatar_ = nullptr;
  QLabel* dot_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

class DropMenuGarden : public QWidget {
 public:
  explicit DropMenuGarden(AppBarDeps deps = {}, QWidget* parent = nullptr);
  ~DropMenuGarden() override;

  QMenu* openMenu();
  QMenu* buildMenu();
  void select(MenuGarden entry);

  QToolButton* button() const { return button_; }

 private:
  // Reads the user state once per build: "ADD" needs a loaded user record.
  void rebuild();

  AppBarDeps deps_;
  QToolButton* button_ = nullptr;
  bool userLoaded_ = false;
  std::vector<Subscription> subscriptions_;
  std::uint64_t futureModeListener_ = 0;
};

}  // namespace grv
