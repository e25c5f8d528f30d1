#pragma once
// The short notice on the sign-in and registration pages that links to the terms, the disclaimer
// and the privacy statement; each link opens the document among the app's files.
#include <QLabel>
#include <functional>
#include <string>
#include <utility>

class QCheckBox;

namespace grv {

class Router;

// The documents: (base name, title key), in the order they are named.
inline constexpr std::pair<const char*, const char*> kLegalDocuments[] = {
    {"terms", "tTERMS_TITLE"}, {"disclaimer", "tDISCLAIMER_TITLE"}, {"privacy", "tPRIVACY_TITLE"}};

// "<prefix> Terms, Disclaimer and Privacy." with the three as links; a click on one opens
// LegalMarkdownScreen on `router`.
class LegalLinksLabel : public QLabel {
 public:
  LegalLinksLabel(Router& router, const QString& id, const QString& prefixKeyText, QWidget* parent = nullptr);
  // Opens the document as a click on its link does.
  void openDocument(const std::string& baseName);

 private:
  Router& router_;
};

// The light box with the notice.
QWidget* makeLegalNoticeBox(Router& router, QWidget* parent);

}  // namespace grv
