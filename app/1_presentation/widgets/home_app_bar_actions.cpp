#include "app/1_presentation/widgets/home_app_bar_actions.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/1_presentation/widgets/app_bar_message_actions.h"
#include "app/1_presentation/widgets/drop_menu.h"

namespace grv {

namespace {

// The page with its bar; tells the actions its width.
class HomePageFrame : public QWidget {
 public:
  HomePageFrame(QWidget* page, AppBarDeps deps) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName("home.app-bar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 12, 4);
    row->addStretch(1);
    actions_ = new HomeAppBarActions(std::move(deps), bar);
    row->addWidget(actions_);
    layout->addWidget(bar);
    if (page) {
      // The page's own name and arguments stay readable on the frame.
      setProperty("screenName", page->property("screenName"));
      setProperty("routeArgs", page->property("routeArgs"));
      layout->addWidget(page, 1);
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    actions_->setPageWidth(width());
  }

 private:
  HomeAppBarActions* actions_ = nullptr;
};

}  // namespace

HomeAppBarActions::HomeAppBarActions(AppBarDeps deps, QWidget* parent)
    : QWidget(parent), deps_(resolveAppBarDeps(std::move(deps))) {
  setObjectName("home.actions");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  rebuild(false);
}

void HomeAppBarActions::setPageWidth(int width) {
  const bool narrow = width < kNarrowWidth;
  if (narrow_ != narrow) rebuild(narrow);
}

void HomeAppBarActions::rebuild(bool narrow) {
  narrow_ = narrow;
  delete menu_;
  delete messages_;
  menu_ = nullptr;
  messages_ = nullptr;
  if (!narrow) {
    messages_ = new MessageActionIcon(false, deps_, this);
    layout()->addWidget(messages_);
  }
  menu_ = new DropMenu(narrow, deps_, this);
  layout()->addWidget(menu_);
}

QWidget* withHomeAppBarActions(QWidget* page, AppBarDeps deps) { return new HomePageFrame(page, std::move(deps)); }

}  // namespace grv
