#include "app/1_presentation/help/legal_markdown_screen.h"

#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "app/1_presentation/core/widgets/page_bar.h"
#include "platform/async/background_executor.h"
#include "platform/i18n/asset_root.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {
std::optional<std::string> readLegalFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}
}  // namespace

std::optional<std::string> LegalMarkdownScreenPage::readDocument(const std::filesystem::path& assets,
                                                             const std::string& baseName, const std::string& language) {
  const auto folder = assets / "documents";
  if (auto text = readLegalFile(folder / (baseName + "_" + language + ".md"))) return text;
  return readLegalFile(folder / (baseName + "_en.md"));
}

LegalMarkdownScreenPage::LegalMarkdownScreenPage(Router& router, std::string baseName, std::string titleKey, QWidget* parent)
    : QWidget(parent), router_(router), baseName_(std::move(baseName)) {
  ui::setSemanticsId(this, "legal.page", false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  PageBarSpec bar;
  bar.id = "legal";
  bar.title = qtr(titleKey);
  bar.onBack = [this] { router_.pop(); };
  layout->addWidget(makePageBar(this, bar));
  loading_ = new QLabel(qtr("tLOADING"), this);
  loading_->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(loading_, "legal.loading", loading_->text(), false);
  layout->addWidget(loading_, 1);
  view_ = new QTextBrowser(this);
  view_->setOpenLinks(false);
  view_->setOpenExternalLinks(false);
  view_->setFrameShape(QFrame::NoFrame);
  view_->document()->setDocumentMargin(24);
  ui::setSemanticsLabel(view_, "legal.document", qtr(titleKey), false);
  view_->hide();
  layout->addWidget(view_, 1);
  load();
}

void LegalMarkdownScreenPage::load() {
  QPointer<LegalMarkdownScreenPage> self = this;
  const auto root = assetRoot();
  const std::filesystem::path assets = root ? *root : std::filesystem::path();
  const std::string base = baseName_;
  const std::string language = translations().language();
  spawnFn([self, assets, base, language]() -> Task<void> {
    BackgroundExecutor pool;
    auto read = [assets, base, language] { return readDocument(assets, base, language); };
    const std::optional<std::string> text = co_await pool.run(std::move(read));
    if (!text) logger().error("Failed to load markdown fallback file: documents/" + base + "_en.md");
    if (!self) co_return;
    self->show(text ? QString::fromStdString(*text) : qtr("tDOCUMENT_ERROR_LOADING"));
  });
}

void LegalMarkdownScreenPage::show(const QString& markdown) {
  text_ = markdown;
  loaded_ = true;
  view_->setMarkdown(markdown);
  loading_->hide();
  view_->show();
}

}  // namespace grv
