#include "app/1_presentation/widgets/home_app_bar_actions.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/sync_status_icon.h"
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
    // The actions go at the end of the page's own app bar; a page without one gets a bar of them.
    QWidget* pageBar = nullptr;
    if (page) {
      for (auto* child : page->findChildren<QWidget*>()) {
        if (child->property("role").toString() == QLatin1String("appBar") &&
            qobject_cast<QHBoxLayout*>(child->layout())) {
          pageBar = child;
          break;
        }
      }
    }
    if (pageBar) {
      actions_ = new HomeAppBarActions(std::move(deps), pageBar);
      static_cast<QHBoxLayout*>(pageBar->layout())->addWidget(actions_);
    } else {
      auto* bar = new QWidget(this);
      bar->setObjectName("home.app-bar");
      auto* row = new QHBoxLayout(bar);
      row->setContentsMargins(8, 4, 12, 4);
      row->addStretch(1);
      actions_ = new HomeAppBarActions(std::move(deps), bar);
      row->addWidget(actions_);
      layout->addWidget(bar);
    }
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
  // The sync state comes first among the home page's actions.
  row->addWidget(new SyncStatusIcon(this));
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
