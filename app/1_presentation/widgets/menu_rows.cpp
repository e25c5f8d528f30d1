#include "app/1_presentation/widgets/menu_rows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {
constexpr int kMenuRowIconSize = 22;
}

MenuRow::MenuRow(QMenu* menu, QWidgetAction* action) : menu_(menu), action_(action) {
  setFixedHeight(kMenuRowHeight);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void MenuRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  QPointer<QWidgetAction> action = action_;
  menu_->close();
  if (action) action->trigger();
}

MenuRow* addMenuRow(QMenu* menu, const MenuRowSpec& spec, std::function<void()> onChoose) {
  auto* action = new QWidgetAction(menu);
  action->setText(spec.label);
  auto* row = new MenuRow(menu, action);
  row->setProperty("menuEntry", QString::fromLatin1(spec.entry));
  if (!spec.semanticsId.isEmpty()) ui::setSemanticsLabel(row, spec.semanticsId, spec.label);
  else row->setAccessibleName(spec.label);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 0, 16, 0);
  layout->setSpacing(8);
  auto* icon = new QLabel(spec.icon, row);
  icon->setFixedWidth(kMenuRowIconSize + 4);
  icon->setAlignment(Qt::AlignCenter);
  QFont iconFont = icon->font();
  iconFont.setPixelSize(kMenuRowIconSize - 4);
  icon->setFont(iconFont);
  auto* label = new QLabel(spec.label, row);
  label->setObjectName("menu.row-label");
  label->setProperty("textRole", spec.textRole);
  label->setTextFormat(Qt::PlainText);
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The menu opens from an app bar, whose rule colours every label in it: each row names its own.
  const QColor rowColor = spec.color ? *spec.color : ui::currentTheme().colors.onSurface;
  const QString css = QStringLiteral("color: %1; background: transparent;").arg(rowColor.name());
  icon->setStyleSheet(css);
  label->setStyleSheet(css);
  layout->addWidget(icon);
  layout->addWidget(label);
  layout->addStretch(1);
  action->setDefaultWidget(row);
  menu->addAction(action);
  QObject::connect(action, &QAction::triggered, menu, [onChoose = std::move(onChoose)] {
    if (onChoose) onChoose();
  });
  return row;
}

QMenu* newDropMenu(QWidget* owner, const char* id) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(QString::fromLatin1(id));
  // Not the app bar's title face it opens from: the application's own.
  menu->setFont(QApplication::font());
  menu->setMinimumWidth(240);
  return menu;
}

}  // namespace grv
