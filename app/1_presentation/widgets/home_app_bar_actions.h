#pragma once
// The actions at the right end of the home page's app bar: the messages button (without the
// connectivity watch) and the user menu; in a window narrower than 480 px only the user menu,
// which then starts with the messages entry.
#include <QWidget>

#include "app/1_presentation/widgets/app_bar_deps.h"

namespace grv {

class DropMenu;
class MessageActionIcon;

class HomeAppBarActions : public QWidget {
 public:
  static constexpr int kNarrowWidth = 480;

  explicit HomeAppBarActions(AppBarDeps deps = {}, QWidget* parent = nullptr);
  // Follows the width of the page that shows the actions.
  void setPageWidth(int width);

  DropMenu* menu() const { return menu_; }
  MessageActionIcon* messageIcon() const { return messages_; }  // none in a narrow window

 private:
  void rebuild(bool narrow);

  AppBarDeps deps_;
  std::optional<bool> narrow_;
  DropMenu* menu_ = nullptr;
  MessageActionIcon* messages_ = nullptr;
};

// The home page: `page` below a bar that ends in the home page's actions ("home.actions").
QWidget* withHomeAppBarActions(QWidget* page, AppBarDeps deps = {});

}  // namespace grv
