#include "app/1_presentation/core/widgets/open_user_content_link.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/utils/redacted_link.h"
#include "app/utils/url_text.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/theme.h"

namespace grv {

Task<void> openUserContentLink(QWidget* context, QString raw) {
  QPointer<QWidget> guard = context;
  const QString address = normalizeUrl(trimUrlTail(raw));
  logger().debug("User tapped link in content: " + redactedLink(address.toStdString()));
  constexpr int kNo = 0;
  constexpr int kYes = 1;
  DialogSpec spec;
  spec.id = "dialog.openLink";
  spec.icon = QStringLiteral("\u2197");  // open in new
  spec.iconColor = ui::currentTheme().colors.primary;
  spec.title = qtr("tOPEN_LINK_TITLE");
  spec.dismissAnswer = kNo;
  spec.actions = {{"dialog.openLink.cancel", qtr("tCANCEL"), DialogAction::Style::text, kNo},
                  {"dialog.openLink.open", QStringLiteral("\u2197 ") + qtr("tOPEN"), DialogAction::Style::filled, kYes}};
  spec.content = [address](QWidget* panel, QVBoxLayout* body) {
    const auto& theme = ui::currentTheme();
    auto* host = new QLabel(hostOf(address), panel);
    host->setObjectName("dialog.openLink.host");
    ui::setTextRole(host, ui::TextRole::titleMedium, theme);
    QFont bold = host->font();
    bold.setBold(true);
    host->setFont(bold);
    body->addWidget(host);
    auto* full = new QLabel(address, panel);
    full->setObjectName("dialog.openLink.address");
    full->setWordWrap(true);
    full->setTextInteractionFlags(Qt::TextSelectableByMouse);
    full->setTextFormat(Qt::PlainText);
    ui::setTextRole(full, ui::TextRole::bodySmall, theme);
    full->setStyleSheet("color: " + ui::cssColor(theme.colors.onSurfaceVariant) + ";");
    full->setMaximumHeight(full->fontMetrics().lineSpacing() * 4 + 4);
    body->addWidget(full);
    auto* hint = new QLabel(qtr("tOPEN_LINK_HINT"), panel);
    hint->setWordWrap(true);
    ui::setTextRole(hint, ui::TextRole::bodySmall, theme);
    body->addWidget(hint);
  };
  const int answer = co_await showChoiceDialog(context, std::move(spec));
  if (answer != kYes || !guard) co_return;
  openUrlSafe(guard, address);
}

}  // namespace grv
