#include "app/1_presentation/signup/legal_notice_box.h"

#include <QFrame>
#include <QVBoxLayout>

#include "app/1_presentation/routes/router_gr.h"
#include "platform/i18n/translations.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

LegalLinksLabel::LegalLinksLabel(Router& router, const QString& id, const QString& prefix, QWidget* parent)
    : QLabel(parent), router_(router) {
  auto link = [](const char* base, const char* key) {
    return QString("<a href=\"%1\" style=\"color:#1565C0; text-decoration: underline;\">%2</a>")
        .arg(base, qtr(key).toHtmlEscaped());
  };
  const QString text = prefix.toHtmlEscaped() + " " + link("terms", "tTERMS_TITLE") + ", " +
                       link("disclaimer", "tDISCLAIMER_TITLE") + " " + qtr("and").toHtmlEscaped() + " " +
                       link("privacy", "tPRIVACY_TITLE") + ".";
  setTextFormat(Qt::RichText);
  setText(text);
  setWordWrap(true);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  setOpenExternalLinks(false);
  const QString plain = prefix + " " + qtr("tTERMS_TITLE") + ", " + qtr("tDISCLAIMER_TITLE") + " " + qtr("and") + " " +
                        qtr("tPRIVACY_TITLE") + ".";
  ui::setSemanticsLabel(this, id, plain, false);
  connect(this, &QLabel::linkActivated, this, [this](const QString& base) { openDocument(base.toStdString()); });
}

void LegalLinksLabel::openDocument(const std::string& baseName) {
  for (const auto& [base, key] : kLegalDocuments) {
    if (baseName == base) (void)router_.push(LegalMarkdownScreen(base, key));
  }
}

QWidget* makeLegalNoticeBox(Router& router, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setProperty("legalBox", true);
  box->setStyleSheet("QFrame[legalBox=\"true\"] { background-color: rgba(255, 255, 255, 150); border-radius: 12px; }");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(14, 10, 14, 10);
  auto* label = new LegalLinksLabel(router, "signin.legal-notice", qtr("tLEGAL_NOTICE_PREFIX"), box);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  return box;
}

}  // namespace grv
