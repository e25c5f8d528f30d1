#include "app/1_presentation/garden/sharing/share_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

Task<void> showShareDialog(QWidget* context, ShareContent content) {
  auto* host = context ? ui::OverlayHost::of(context) : nullptr;
  if (!host) co_return;
  auto closed = std::make_shared<Completer<bool>>();
  auto* panel = new QWidget();
  ui::setSemanticsId(panel, QStringLiteral("share.panel"), false);
  panel->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(16, 16, 16, 16);
  auto* title = new QLabel(content.subject.value_or(qtr("tSHARE")), panel);
  title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
  column->addWidget(title);
  if (content.filePath) {
    auto* file = new QLabel(QFileInfo(*content.filePath).fileName(), panel);
    ui::setSemanticsLabel(file, QStringLiteral("share.file"), file->text(), false);
    column->addWidget(file);
  }
  auto* text = new QPlainTextEdit(content.text, panel);
  text->setReadOnly(true);
  ui::setSemanticsLabel(text, QStringLiteral("share.text"), title->text(), false);
  column->addWidget(text, 1);
  auto* buttons = new QHBoxLayout();
  auto* copy = new QPushButton(qtr("tCOPY"), panel);
  ui::setSemanticsLabel(copy, QStringLiteral("share.copy"), copy->text());
  buttons->addWidget(copy);
  if (content.filePath) {
    auto* open = new QPushButton(qtr("tOPEN_FOLDER"), panel);
    ui::setSemanticsLabel(open, QStringLiteral("share.openFolder"), open->text());
    const QString folder = QFileInfo(*content.filePath).absolutePath();
    QObject::connect(open, &QPushButton::clicked, panel, [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    buttons->addWidget(open);
  }
  buttons->addStretch(1);
  auto* close = new QPushButton(qtr("tCLOSE"), panel);
  ui::setSemanticsLabel(close, QStringLiteral("share.close"), close->text());
  buttons->addWidget(close);
  column->addLayout(buttons);
  const QString shared = content.text;
  QPointer<ui::OverlayHost> hostRef(host);
  QObject::connect(copy, &QPushButton::clicked, panel, [shared, hostRef] {
    QApplication::clipboard()->setText(shared);
    if (hostRef) hostRef->showSnackbar(qtr("tCOPIED"));
  });
  QObject::connect(close, &QPushButton::clicked, panel, [hostRef, panel, closed] {
    closed->complete(true);
    if (hostRef) hostRef->closeModal(panel);
  });
  // Closed by the button, by a click beside it, or gone with its host.
  QObject::connect(panel, &QObject::destroyed, [closed] { closed->complete(true); });
  ui::ModalOptions options;
  options.bottomSheet = true;
  options.semanticsId = QStringLiteral("share");
  host->openModal(panel, options, [closed] { closed->complete(true); });
  (void)co_await closed->future();
}

}  // namespace grv
