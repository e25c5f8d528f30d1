#pragma once
// LinkifiedText: user-written text (a biography, a market description, a chat message) with its
// web addresses, e-mail addresses, bare domains and, when asked, phone numbers as links. A web
// link that is one of the app's own page links opens its page in the app (DeeplinkService);
// every other link goes to the desktop's program for it (browser, mail, phone). A link that
// cannot be opened is only noted in the debug log.
#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/1_presentation/core/widgets/text_link_style.h"

class QLabel;

namespace grv {

class Router;

enum class LinkKind { url, email, phone, plain };

// One piece of a linkified text: plain text, or a link with the address it opens (none when its
// text gives no usable address; tapping it then does nothing).
struct LinkPiece {
  QString text;  // as it stands in the text
  LinkKind kind = LinkKind::plain;
  std::optional<QString> address;
  bool operator==(const LinkPiece&) const = default;
};

// The kind of a matched text (trimmed first), by the first rule that holds: "http(s)://" or
// "www." a web address; "@" without "/" an e-mail; a phone-like run of 7 to 15 digits a phone
// number (plain while `detectPhones` is off); anything else with a "." a bare domain.
LinkKind classifyLink(const QString& match, bool detectPhones);
// The address a link opens: web addresses without trailing punctuation and with "https://" when
// they have no scheme; "mailto:" e-mail; "tel:" with the digits and a leading "+" only.
std::optional<QString> linkAddress(const QString& match, LinkKind kind);
// The text cut into plain pieces and links, left to right. Adjacent plain text is one piece;
// a text without links is one plain piece (none when empty).
std::vector<LinkPiece> linkifyPieces(const QString& text, bool detectPhones);

struct LinkifiedTextOptions {
  bool detectPhones = false;
  std::optional<TextLinkStyle> style;      // none: the theme's body text
  std::optional<TextLinkStyle> linkStyle;  // none: the base style in the primary colour, underlined
  Qt::Alignment alignment = Qt::AlignLeft;
  Router* router = nullptr;                // the router the app's own links open on; none: the app's
};

class LinkifiedText : public QWidget {
 public:
  explicit LinkifiedText(QString text, QWidget* parent = nullptr);
  LinkifiedText(QString text, LinkifiedTextOptions options, QWidget* parent = nullptr);

  void setText(QString text);
  const QString& text() const { return text_; }
  const std::vector<LinkPiece>& pieces() const { return pieces_; }
  QLabel* label() const { return label_; }
  // What a tap on the link piece `index` does (tests tap through it; the label calls it too).
  void openPiece(std::size_t index);

 private:
  void rebuild();

  QString text_;
  LinkifiedTextOptions options_;
  std::vector<LinkPiece> pieces_;
  QLabel* label_ = nullptr;
};

}  // namespace grv
