#pragma once
// Safe image views: one call shows any image reference (an asset "assets/...", a web address
// "http(s)://...", or else an object path in the backend's public storage) at a decode size that
// fits its box, fades it in, and never fails: a broken reference falls back once to the fallback
// reference and then to a neutral placeholder. Every failure is logged, none is shown.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "app/1_presentation/core/images/box_fit.h"
#include "app/1_presentation/core/images/decode_hints.h"
#include "platform/async/scheduler.h"

namespace grv {

enum class ImageRefKind { asset, storage, network };

struct ImageRef {
  ImageRefKind kind = ImageRefKind::asset;
  std::string path;  // trimmed
  bool operator==(const ImageRef&) const = default;
};

// The kind of a reference after trimming; none for an absent or blank one.
std::optional<ImageRef> classifyImageRef(const std::optional<std::string>& reference);
// The address of an object path in the backend's public storage: the backend's base address,
// "/storage/v1/object/public/" and the path (its first segment is the bucket).
std::string storageImageAddress(const std::string& path);

struct SafeImageOptions {
  std::optional<QColor> color;  // a tint applied with the modulate blend mode
  std::optional<std::string> fallbackPath;
  BoxFit fit = BoxFit::cover;
  std::optional<double> width;  // logical pixels; a given size is the view's fixed size
  std::optional<double> height;
};

// The view behind safeAssetImage.
class SafeImageView : public QWidget {
 public:
  enum class Shown { loading, picture, missing };

  SafeImageView(std::optional<std::string> reference, SafeImageOptions options = {}, QWidget* parent = nullptr);
  ~SafeImageView() override;

  Shown shown() const { return shown_; }
  // The reference whose picture is shown or loading (after trimming; the fallback once it is used).
  const std::optional<ImageRef>& current() const { return current_; }
  // The address loaded for a storage or network reference.
  const std::string& address() const { return address_; }
  // Whether the fallback is shown in place of the reference (while a web picture loads too).
  bool showsFallback() const { return showsFallback_; }
  const DecodeHints& decodeHints() const { return hints_; }
  // A new decode size, as when the view is built again with another size: a different asset path
  // takes it at once; the same one only when its larger side exceeds the current larger side, so
  // a picture is never decoded again smaller.
  void updateAsset(std::string path, DecodeHints hints);
  const QImage& picture() const { return picture_; }
  // A picture that cannot be shown leaves an empty box of zero size instead of the placeholder
  // (decorative icons). Set before the view is first shown.
  void setEmptyOnFailure(bool empty) { emptyOnFailure_ = empty; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void start();
  void load(ImageRef ref, bool fallbackAttempt);
  void loadAsset(std::string path, bool fallbackAttempt, bool asPreview);
  void loadNetwork(std::string address, bool storage, bool fallbackAttempt);
  void fail(bool fallbackAttempt);
  void showPicture(QImage image);
  void setShown(Shown shown);

  std::optional<ImageRef> current_;
  std::optional<ImageRef> fallback_;
  SafeImageOptions options_;
  std::string address_;
  DecodeHints hints_;
  bool hintsFromSize_ = false;  // width and height given: the hints never change with the layout
  bool started_ = false;
  bool showsFallback_ = false;
  bool emptyOnFailure_ = false;
  std::uint64_t generation_ = 0;
  Shown shown_ = Shown::loading;
  QImage picture_;
  QImage preview_;  // the fallback asset shown while a web picture loads
  DateTime fadeStart_;
  bool fading_ = false;
  TimerHandle fadeTimer_;
  TimerHandle startTimer_;
};

// A view of the reference, or of the fallback, or the missing-image placeholder; never fails.
QWidget* safeAssetImage(std::optional<std::string> reference, SafeImageOptions options = {}, QWidget* parent = nullptr);

// For decorative icons: the asset, or an empty box that takes no space (an empty path or a
// picture that cannot be read).
QWidget* assetOrEmpty(const std::string& path, std::optional<double> width = std::nullopt,
                      std::optional<double> height = std::nullopt, QWidget* parent = nullptr);

// The loading box: the theme's highest surface-container colour (surface when it has none).
QColor imageLoadingColor();
// Paints the missing-image placeholder (the loading box with a 24-pixel "image not supported"
// symbol in the on-surface-variant colour) into `box`.
void paintMissingImage(QPainter& painter, const QRectF& box);

}  // namespace grv
