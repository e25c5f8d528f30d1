#include "app/1_presentation/core/widgets/country_picker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

Task<const Country*> pickCountry(QWidget* context) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) co_return nullptr;
  Completer<const Country*> chosen;
  auto* sheet = new QFrame;
  sheet->setProperty("role", "card");
  ui::setSemanticsLabel(sheet, "country-picker.sheet", qtr("select_country"), false);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(16, 16, 16, 16);
  auto* search = new QLineEdit(sheet);
  search->setPlaceholderText(qtr("search"));
  ui::setSemanticsLabel(search, "country-picker.search", qtr("search"), false);
  layout->addWidget(search);
  auto* list = new QListWidget(sheet);
  ui::setSemanticsLabel(list, "country-picker.list", qtr("select_country"), false);
  list->setMinimumHeight(360);
  list->setFont(ui::scaledFont(list->font(), 1.15));
  layout->addWidget(list, 1);
  auto fill = [list](const QString& query) {
    list->clear();
    for (const Country* c : CountryList::instance().search(query)) {
      auto* item = new QListWidgetItem(c->flag + "  " + c->englishName, list);
      item->setData(Qt::UserRole, QString::fromStdString(c->code));
      item->setToolTip(c->nativeName());
    }
  };
  fill({});
  QPointer<ui::OverlayHost> hostRef = host;
  QObject::connect(search, &QLineEdit::textChanged, list, fill);
  QObject::connect(list, &QListWidget::itemActivated, sheet, [chosen, hostRef, sheet](QListWidgetItem* item) mutable {
    const Country* c = CountryList::instance().byCode(item->data(Qt::UserRole).toString().toStdString());
    if (hostRef) hostRef->closeModal(sheet);
    chosen.complete(c);
  });
  QObject::connect(list, &QListWidget::itemClicked, list, [list](QListWidgetItem* item) { Q_EMIT list->itemActivated(item); });
  QObject::connect(sheet, &QObject::destroyed, [chosen]() mutable { chosen.complete(nullptr); });
  ui::ModalOptions options;
  options.bottomSheet = true;
  options.maxWidth = 560;
  options.semanticsId = "country-picker";
  host->openModal(sheet, options, [chosen]() mutable { chosen.complete(nullptr); });
  search->setFocus();
  co_return co_await chosen.future();
}

CountryBox::CountryBox(const QString& id, const QString& label, const QString& emptyText, QWidget* parent)
    : QWidget(parent), emptyText_(emptyText) {
  ui::setSemanticsLabel(this, id, label);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(2);
  auto* caption = new QLabel(label, this);
  caption->setProperty("textRole", "labelMedium");
  outer->addWidget(caption);
  auto* frame = new QFrame(this);
  frame->setProperty("countryFrame", true);
  frame->setStyleSheet("QFrame[countryFrame=\"true\"] { border: 1px solid " + ui::currentTheme().colors.outline.name() +
                       "; border-radius: 12px; }");
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(14, 10, 14, 10);
  name_ = new QLabel(frame);
  ui::setSemanticsId(name_, id + ".name", false);
  flag_ = new QLabel(frame);
  ui::setSemanticsId(flag_, id + ".flag", false);
  flag_->setFixedSize(26, 18);
  flag_->setAlignment(Qt::AlignCenter);
  row->addWidget(name_, 1);
  row->addWidget(flag_);
  outer->addWidget(frame);
  setCountry(nullptr);
}

void CountryBox::setCountry(const Country* country) {
  country_ = country;
  if (country) {
    name_->setText(country->englishName);
    name_->setStyleSheet({});
    flag_->setText(country->flag);
    flag_->show();
  } else {
    name_->setText(emptyText_);
    name_->setStyleSheet("color: #ff5252;");
    flag_->clear();
    flag_->hide();
  }
  name_->setAccessibleName(name_->text());
}

void CountryBox::open() {
  QPointer<CountryBox> self = this;
  spawnFn([self]() -> Task<void> {
    if (!self) co_return;
    const Country* picked = co_await pickCountry(self);
    if (!self || !picked) co_return;
    self->setCountry(picked);
    if (self->onPicked) self->onPicked(picked);
  });
}

void CountryBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
  open();
}

void CountryBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    open();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace grv
