#pragma once
// LegalMarkdownScreenPage, the page of the route LegalMarkdownScreen: one of the app's documents
// (terms, disclaimer, privacy statement, ...) from its Markdown file among the assets, in the current language with English as the fallback. Links are shown but
// open nothing.
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

class QTextBrowser;
class QLabel;

namespace grv {

class Router;

class LegalMarkdownScreenPage : public QWidget {
 public:
  LegalMarkdownScreenPage(Router& router, std::string baseName, std::string titleKey, QWidget* parent = nullptr);
  // The text shown, empty while loading.
  QString documentText() const { return text_; }
  bool isLoaded() const { return loaded_; }

  // "documents/<base>_<lang>.md", else "documents/<base>_en.md" below `assets`; none when both
  // are missing or unreadable. Reads files: call it off the loop.
  static std::optional<std::string> readDocument(const std::filesystem::path& assets, const std::string& baseName,
                                                 const std::string& language);

 private:
  void load();
  void show(const QString& markdown);
  Router& router_;
  std::string baseName_;
  QTextBrowser* view_;
  QLabel* loading_;
  QString text_;
  bool loaded_ = false;
};

}  // namespace grv
