#include "app/1_presentation/garden/widgets/create_garden_modal.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/edit_garden_dialog.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr int kQuickCreateClosed = 0;

void sendNewGarden(const GardenDialogDeps& deps, Garden garden) {
  if (!deps.gardens) {
    logger().error("Quick create: no garden state holder; the garden was not created");
    return;
  }
  logger().info("Quick create: creating garden \"" + garden.name + "\"");
  GardenEvent event = CreateGardenEvent{std::move(garden)};
  deps.gardens->add(std::move(event));
}

}  // namespace

Garden CreateGardenModal::newGarden(const std::string& typedName) {
  Garden g;
  g.name = typedName.empty() ? tr("tMYGARDEN") : typedName;
  g.gardenType = GardenType::open;
  g.hardinessZone = 6;
  g.isActive = true;
  g.size = 1000;
  g.winterStart0 = 0;
  g.springStart1 = 50;
  g.summerStart4 = 140;
  g.autumnStart7 = 240;
  g.countryCode = "DE";
  g.publicVisibility = "private";
  g.showOwner = true;
  return g;
}

Task<void> CreateGardenModal::openAddGardenModal(QWidget* context) {
  GardenDialogDeps deps;
  co_await openAddGardenModal(context, std::move(deps));
}

Task<void> CreateGardenModal::openAddGardenModal(QWidget* context, GardenDialogDeps depsIn) {
  const GardenDialogDeps deps = resolveGardenDialogDeps(std::move(depsIn));
  auto field = std::make_shared<QPointer<QLineEdit>>();
  auto buttons = std::make_shared<std::pair<QPointer<QPushButton>, QPointer<QPushButton>>>();
  DialogSpec spec;
  spec.id = "garden.create";
  spec.title = qtr("tADDNEWGARDEN");
  spec.dismissAnswer = kQuickCreateClosed;
  spec.actions = {{"garden.create.cancel", qtr("tCANCEL"), DialogAction::Style::text, kQuickCreateClosed},
                  {"garden.create.create", qtr("tCREATE"), DialogAction::Style::filled, 1}};
  spec.content = [field, buttons](QWidget* panel, QVBoxLayout* body) {
    auto* name = new QLineEdit(panel);
    name->setPlaceholderText(qtr("tENTERGARDENNAME"));
    ui::setSemanticsLabel(name, "garden.create.name", qtr("tENTERGARDENNAME"), false);
    // An underscore typed at the very start is taken out again.
    QObject::connect(name, &QLineEdit::textEdited, name, [name](const QString& text) {
      if (text.startsWith('_')) name->setText(text.mid(1));
    });
    body->addWidget(name);
    auto* advanced = new QPushButton(QString::fromUtf8("⚙ ") + qtr("tADVANCEDSETTINGS"), panel);
    ui::setSemanticsLabel(advanced, "garden.create.advanced", qtr("tADVANCEDSETTINGS"));
    body->addWidget(advanced);
    auto* assistant = new QPushButton(qtr("tCREATEWITHASSISTANT"), panel);
    assistant->setProperty("variant", "text");
    assistant->setStyleSheet("text-decoration: underline;");
    ui::setSemanticsLabel(assistant, "garden.create.assistant", qtr("tCREATEWITHASSISTANT"));
    body->addWidget(assistant);
    *field = name;
    buttons->first = advanced;
    buttons->second = assistant;
    name->setFocus();
  };
  OpenDialog open = openDialog(context, std::move(spec));
  if (!open.panel) co_return;
  if (*field) (*field)->setFocus();  // the name is typed at once; the field takes focus once it is shown
  auto close = open.close;
  QPointer<QWidget> opener = context;

  if (QPushButton* create = open.takeOverButton("garden.create.create")) {
    QObject::connect(create, &QPushButton::clicked, create, [field, deps, close] {
      if (!*field) return;
      const std::string typed = (*field)->text().toStdString();
      if (typed.starts_with('_')) return;  // such a name is refused; the modal stays
      sendNewGarden(deps, newGarden(typed));
      close(kQuickCreateClosed);
    });
  }
  if (QPushButton* advanced = buttons->first) {
    QPointer<QWidget> panel = open.panel;
    QObject::connect(advanced, &QPushButton::clicked, advanced, [field, deps, close, panel] {
      if (!*field || !panel) return;
      Garden draft = newGarden((*field)->text().toStdString());
      spawnFn([field, deps, close, panel, draft]() -> Task<void> {
        if (!panel) co_return;
        const std::optional<Garden> edited = co_await showEditGardenDialog(panel.data(), draft, deps);
        if (!edited) co_return;  // nothing chosen: the quick modal stays open
        sendNewGarden(deps, *edited);
        close(kQuickCreateClosed);
      });
    });
  }
  if (QPushButton* assistant = buttons->second) {
    QObject::connect(assistant, &QPushButton::clicked, assistant, [close, deps, opener] {
      if (!close(kQuickCreateClosed)) return;
      auto openWizard = deps.openWizard;
      spawnFn([openWizard, opener]() -> Task<void> {
        if (opener && openWizard) co_await openWizard(opener.data());
      });
    });
  }
  co_await open.answer();
}

}  // namespace grv
