#pragma once
// ExpandableRichText: user-written text (comments, replies, reviews, posts, stories) shown safely
// and compactly. A long text is cut at its first blank line or at the collapsed length, never
// inside a web address, and followed by "..." and a "Show more" / "Show less" toggle. Web
// addresses become links that ask before they open (openUserContentLink); the plant-part words
// of the user's language (fruit, seed, leaves ...) are set in bold, never inside a link.
// Positions are UTF-16 code units.
#include <QString>
#include <QWidget>
#include <map>
#include <vector>

class QLabel;
class QPushButton;

namespace grv {

struct ExpandableRichTextOptions {
  int collapsedLength = 300;
  double fontSize = 14;
  bool selectable = false;
  bool collapsible = true;
};

// Where a text is cut while collapsed (its length when it is shown whole): the first blank line
// when it lies within `collapsedLength`, else `collapsedLength`; moved to the end of a web
// address it would cut.
qsizetype collapsedCut(const QString& text, int collapsedLength, bool collapsible);

// One run of a styled text.
struct RichTextRun {
  enum class Kind { plain, keyword, link };
  QString text;
  Kind kind = Kind::plain;
  bool operator==(const RichTextRun&) const = default;
};
// The runs of `text`: each web address (trimmed of trailing punctuation) a link, the trimmed
// characters plain after it, and in the text between the links the plant-part words (the
// translations of "tFRUIT" ... "tWOOD", matched without regard to case, also inside longer
// words) as keywords.
std::vector<RichTextRun> highlightKeywords(const QString& text);

class ExpandableRichText : public QWidget {
 public:
  explicit ExpandableRichText(QString text, QWidget* parent = nullptr);
  ExpandableRichText(QString text, ExpandableRichTextOptions options, QWidget* parent = nullptr);

  // A new text keeps the expanded flag.
  void setText(QString text);
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);
  // The text shown (with "..." while cut).
  const QString& shownText() const { return shown_; }
  QLabel* label() const { return label_; }
  QPushButton* toggle() const { return toggle_; }
  // The links shown, by the index their anchors carry.
  const std::vector<QString>& links() const { return links_; }
  // What a tap on the link `index` does: asks before it opens the address.
  void openLink(std::size_t index);

 private:
  void rebuild();

  QString text_;
  ExpandableRichTextOptions options_;
  bool expanded_ = false;
  QString shown_;
  std::vector<QString> links_;
  QLabel* label_ = nullptr;
  QPushButton* toggle_ = nullptr;
};

}  // namespace grv
