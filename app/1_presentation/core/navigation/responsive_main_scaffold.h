#pragma once
// ResponsiveMainScaffold: the frame of every top-level page. From the window's width it gives the
// page a bottom bar (narrow windows, below 600) or a side rail with the main destinations and the
// page's section table (wider windows; collapsed and without toggle below 1240, else in the
// stored rail mode with a toggle). A page that is not home and has nothing to pop gets a home
// button before its app bar. While a demo showcase runs there is no bar, no rail and no home
// button. The frame follows window size changes and the rail mode.
#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/1_presentation/core/navigation/main_destination.h"
#include "platform/async/stream.h"
#include "platform/ui/form_factor.h"

class QHBoxLayout;
class QVBoxLayout;

namespace grv {

struct MainScaffoldOptions {
  int mainIndex = 0;                      // the page's main destination (0-4)
  QWidget* body = nullptr;                // the page's content
  QWidget* appBar = nullptr;              // the page's app bar (property "hasLeading" true: it has
                                          // its own leading button; "impliesLeading" false: none)
  QWidget* floatingActionButton = nullptr;  // laid over the body's bottom right corner
  std::optional<QColor> backgroundColor;
  bool extendBodyBehindAppBar = false;    // the app bar lies over the body's top
  std::vector<MainDestination> sectionDestinations;  // the section table (empty: none)
  std::optional<int> sectionIndex;        // selected section entry; none selects nothing
  QWidget* sectionBottomBar = nullptr;    // the section's own bar, narrow windows
  bool hideBottomNav = false;             // no bottom bar at all
  bool showBottomBarOnWide = false;       // the section bar on wide windows too
};

// True from 820 pixels of window width.
bool isWideScreenWidth(double width);
bool isWideScreen(const QWidget* context);

// The home button of pages without back navigation: runs main destination 0.
QWidget* makeAppBarHomeLeading(QWidget* parent = nullptr);

class ResponsiveMainScaffold : public QWidget {
 public:
  explicit ResponsiveMainScaffold(MainScaffoldOptions options, QWidget* parent = nullptr);
  ~ResponsiveMainScaffold() override;

  // What is shown now (for the page and its tests).
  ui::FormFactor formFactor() const { return shown_.formFactor; }
  QWidget* body() const { return options_.body; }
  QWidget* bottomBar() const;            // the bar shown now (main or section), or nullptr
  QWidget* rail() const { return rail_; }
  bool railExtended() const { return shown_.extended; }
  bool hasRailToggle() const { return shown_.toggle; }
  bool hasHomeButton() const { return shown_.leading == Leading::home; }
  bool hasBackButton() const { return shown_.leading == Leading::back; }
  int mainIndex() const { return options_.mainIndex; }

  // Builds the bars again from the window's width, the demo state and the rail mode (the frame
  // does it itself on show, resize and rail mode changes).
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Leading { none, home, back };
  struct Shown {
    ui::FormFactor formFactor = ui::FormFactor::mobile;
    bool demo = false;
    bool extended = false;
    bool toggle = false;
    bool railShown = false;
    Leading leading = Leading::none;
    bool built = false;
    bool operator==(const Shown&) const = default;
  };
  Shown wanted() const;
  void build(const Shown& next);
  QWidget* makeRail(bool extended, bool toggle);
  QWidget* makeMainBottomBar();
  void placeOverlays();

  MainScaffoldOptions options_;
  Shown shown_;
  QVBoxLayout* column_ = nullptr;
  QWidget* top_ = nullptr;
  QHBoxLayout* topRow_ = nullptr;
  QWidget* leading_ = nullptr;
  QHBoxLayout* middle_ = nullptr;
  QWidget* rail_ = nullptr;
  QWidget* divider_ = nullptr;
  QWidget* mainBar_ = nullptr;
  Subscription railMode_;
};

}  // namespace grv
