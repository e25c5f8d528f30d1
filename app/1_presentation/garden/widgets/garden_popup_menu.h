#pragma once
// GardenPopupMenu: the action menu of one garden (a button with three vertical dots) in the head
// of the garden page: add plants, edit, visibility, three ways to share, show the planning guide
// again, open the plan, the staff's planning tools, export, dashboard, future mode, offline
// preparation and delete. With an unlock level (the page gates by the garden's roadmap) entries
// appear as the level rises; without one all are shown. The staff entries are for the role
// "admin" (exactly); the planning guide entry only while the page hides its guide. The entry
// list is made anew each time the menu opens (role, level, guide flag and future mode of that
// moment). The menu checks neither ownership nor connectivity: the page decides where it is
// shown. A contest garden has no menu at all.
//
// Actions that wait (edit, visibility, share, offline preparation) act on their result only
// while the menu still exists. Edits are saved through the view tree's GardenBloc; their
// outcome comes back as its states, not here.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QLabel;
class QMenu;
class QToolButton;

namespace grv {

class FutureModeProvider;
class GardenBloc;
class GardenShareRepository;
class Router;
class UserCubit;

enum class GardenMenuEntry {
  addPlant, edit, visibility, share, share3d, shareCopy, planningGuide, viewPlan, play, plan, planMap,
  exportPage, dashboardPage, futureMode, prepareOffline, remove
};

// The entry's value, which identifies the choice and is the row's "menuEntry" ("_ADD_PLANT", ...).
const char* gardenMenuValue(GardenMenuEntry entry);

// The entries shown, in menu order.
std::vector<GardenMenuEntry> gardenMenuEntries(std::optional<int> unlockLevel, bool planningGuideVisible, bool isAdmin);

// The contrast ratio of two colours (relative luminance as in the web accessibility guidelines).
double menuContrastRatio(const QColor& a, const QColor& b);
// `colour` when its contrast against `surface` is at least 3, else `onSurface`.
QColor readableMenuColor(const QColor& colour, const QColor& surface, const QColor& onSurface);

// What the menu reads and calls. Each field left empty is taken from the view tree that shows
// the menu (AppScope::current(): users, future mode, gardens), the service locator (shares), the
// router that shows the menu, and the app's dialogs; tests pass their own.
struct GardenMenuDeps {
  Router* router = nullptr;
  std::shared_ptr<UserCubit> users;
  std::shared_ptr<FutureModeProvider> futureMode;
  std::shared_ptr<GardenBloc> gardens;
  std::shared_ptr<GardenShareRepository> shares;
  std::function<Task<std::optional<Garden>>(QWidget* context, Garden garden)> editGarden;
  std::function<Task<std::optional<Garden>>(QWidget* context, Garden garden)> editVisibility;
  std::function<Task<void>(QWidget* context, Garden garden)> shareGarden;
  std::function<Task<void>(QWidget* context, std::string gardenId)> prepareOffline;
};

GardenMenuDeps resolveGardenMenuDeps(GardenMenuDeps deps);

class GardenPopupMenu : public QWidget {
 public:
  GardenPopupMenu(Garden garden, bool planningGuideVisible, std::optional<int> unlockLevel, GardenMenuDeps deps = {},
                  QWidget* parent = nullptr);
  ~GardenPopupMenu() override;

  // Builds the entries as they are now and shows them under the button; the menu deletes itself
  // once closed.
  QMenu* openMenu();
  // Builds the entries without showing them (owned by this view).
  QMenu* buildMenu();
  // What choosing an entry does.
  void select(GardenMenuEntry entry);

  QToolButton* button() const { return button_; }
  const Garden& garden() const { return garden_; }

 private:
  bool isAdmin() const;
  Router& router();
  void followFutureMode();

  Garden garden_;
  bool planningGuideVisible_;
  std::optional<int> unlockLevel_;
  GardenMenuDeps deps_;
  QToolButton* button_ = nullptr;
  QPointer<QLabel> futureLabel_;  // the future mode row of the menu built last
  std::uint64_t futureModeListener_ = 0;
};

// The menu for the garden, or nullptr for a contest garden.
QWidget* createGardenPopupMenu(const Garden& garden, bool planningGuideVisible, std::optional<int> unlockLevel,
                               QWidget* parent);

// The delete confirmation ("garden.delete-dialog"); does not wait for it. Delete removes the
// garden through the GardenBloc, closes the dialog while it is on top and opens the gardens area
// on a fresh navigation stack.
void openRemoveGardenModal(Garden garden, QWidget* context, GardenMenuDeps deps = {});

// Shares the garden as a copy: asks the backend for a share token, puts the link (the public
// site, "/g/" and the token) on the clipboard and says so; a failure shows a friendly error.
// Nothing for a garden without id; nothing more once `context` is gone.
Task<void> shareGardenAsCopy(QPointer<QWidget> context, Garden garden, std::shared_ptr<GardenShareRepository> shares);

}  // namespace grv
