#pragma once
// The sign-in showcase: four views of a demo garden (future, map, 2.5D, plant list) that a
// visitor can try before signing in. The sign-in page shows it as a side panel in its wide
// layout; SignInShowcasePage shows it full screen. While it is live the app is in demo mode.
// The live panel loads the demo garden (the locator's DemoGardenRepository) and shows it; when it
// cannot be loaded, the panel says so and offers to try again.
#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace grv {

class Router;
struct DemoGardenData;
class DemoGardenPreview;

enum class ShowcaseView { future, map, view25d, plants };
inline constexpr std::array<ShowcaseView, 4> kShowcaseViews{ShowcaseView::future, ShowcaseView::map,
                                                            ShowcaseView::view25d, ShowcaseView::plants};
const char* showcaseViewName(ShowcaseView view);
const char* showcaseTitleKey(ShowcaseView view);
const char* showcaseBodyKey(ShowcaseView view);

class SignInShowcase : public QWidget {
 public:
  // autoStart: live right after it is first shown (the future view); compact: tighter, no headline.
  SignInShowcase(bool autoStart, bool compact, QWidget* parent = nullptr);
  ~SignInShowcase() override;

  bool isLive() const { return live_; }
  // The loaded demo garden (none before it loaded, or when it could not be).
  const DemoGardenData* demoGarden() const { return demo_.get(); }
  ShowcaseView view() const { return view_; }
  // Starts the live demo on `view`, or selects it when already live.
  void start(ShowcaseView view);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void select(ShowcaseView view);
  void loadDemo(bool retry = false);  // retry: forget a kept garden first
  void render();
  void showDemo(std::shared_ptr<const DemoGardenData> demo);

  bool autoStart_;
  bool started_ = false;
  bool live_ = false;
  ShowcaseView view_ = ShowcaseView::future;
  std::array<QPushButton*, 4> chips_{};
  QStackedWidget* stage_;
  QWidget* teaser_;
  QWidget* unavailable_;
  QWidget* loading_;
  QWidget* loaded_;
  DemoGardenPreview* preview_;
  QLabel* summary_;
  bool loadingDemo_ = false;
  std::shared_ptr<const DemoGardenData> demo_;
  QLabel* captionTitle_;
  QLabel* captionBody_;
  QLabel* noSave_;
};

// The full-screen showcase: a bar with a close button and the title "tSIGNIN_SHOW_PEEK_TITLE".
class SignInShowcasePage : public QWidget {
 public:
  explicit SignInShowcasePage(Router& router, QWidget* parent = nullptr);
};

}  // namespace grv
