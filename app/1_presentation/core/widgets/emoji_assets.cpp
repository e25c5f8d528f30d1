#include "app/1_presentation/core/widgets/emoji_assets.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/1_presentation/core/widgets/emoji_asset_table.h"

namespace grv {

namespace {

constexpr std::string_view kEmojiAssetFolder = "assets/";

QLabel* emojiBox(int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(size, size);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

void showEmojiText(QLabel* label, const QString& emoji, int size) {
  QFont font = label->font();
  font.setPixelSize(size > 0 ? size : 1);
  label->setFont(font);
  label->setMinimumSize(0, 0);
  label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  label->setText(emoji);
}

}  // namespace

const std::vector<std::string>& EmojiAssets::keys() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (const auto& entry : kEmojiAssetTable) out.emplace_back(entry.emoji);
    return out;
  }();
  return all;
}

const std::vector<std::string>& EmojiAssets::allAssetPaths() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (const auto& entry : kEmojiAssetTable) out.push_back("assets/emoji/" + std::string(entry.name) + ".png");
    return out;
  }();
  return all;
}

std::optional<std::string> EmojiAssets::assetPathOf(std::string_view emoji) {
  for (std::size_t i = 0; i < kEmojiAssetTable.size(); ++i)
    if (kEmojiAssetTable[i].emoji == emoji) return allAssetPaths()[i];
  return std::nullopt;
}

QWidget* EmojiAssets::icon(std::string_view emoji, int size, QWidget* parent) {
  const QString text = QString::fromUtf8(emoji.data(), static_cast<qsizetype>(emoji.size()));
  const auto path = assetPathOf(emoji);
  if (!path) {
    auto* label = emojiBox(size, parent);
    showEmojiText(label, text, size);
    return label;
  }
  return emojiPictureOrText(text, size, QString::fromStdString(path->substr(kEmojiAssetFolder.size())), parent);
}

QWidget* emojiPictureOrText(const QString& emoji, int size, const QString& relativePicturePath, QWidget* parent) {
  QLabel* label = emojiBox(size, parent);
  QPointer<QLabel> target = label;
  loadAssetImage(relativePicturePath, label, [target, emoji, size](const QImage& image) {
    if (!target) return;
    if (image.isNull() || size <= 0) {
      showEmojiText(target, emoji, size);
      return;
    }
    const qreal ratio = target->devicePixelRatioF();
    const int pixels = static_cast<int>(size * ratio);
    QPixmap pixmap = QPixmap::fromImage(image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    target->setPixmap(pixmap);
  });
  return label;
}

}  // namespace grv
