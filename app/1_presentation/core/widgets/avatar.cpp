#include "app/1_presentation/core/widgets/avatar.h"

#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>
#include <chrono>
#include <memory>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "platform/async/background_executor.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kUnknownUserAsset = "avatars/unknown_user.jpg";
const QColor kAvatarBackground = QColor::fromRgba(0xFFBCAAA4);
const QColor kOnlineGreen = QColor::fromRgba(0xFF4CAF50);
constexpr double kOnlineRingAlone = 3;
constexpr double kOnlineRingInside = 2;

QString& initialsHostStore() {
  static QString host;
  return host;
}

// The client that fetches avatar pictures, with its response cache in the user's cache folder.
HttpClient& avatarHttp() {
  static HttpClient* client = [] {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    std::optional<std::string> cache;
    if (!base.isEmpty()) cache = QDir(base).filePath("avatar_images").toStdString();
    // Its own loop scheduler: the client lives for the process, beyond any scheduler a caller
    // installs for a while.
    static QtScheduler loop;
    return new HttpClient(loop, cache);
  }();
  return *client;
}

class AvatarView : public QWidget {
 public:
  AvatarView(AvatarLook look, double size, AvatarOptions options, QWidget* parent)
      : QWidget(parent), look_(std::move(look)), size_(size), options_(std::move(options)) {
    setObjectName("avatar");
    const int side = static_cast<int>(std::ceil(look_.outerSize));
    setFixedSize(side, side);
    // Nothing but the circles is painted, so a glow follows the ring and not the box.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setProperty("avatarSource", static_cast<int>(look_.source));
    if (options_.levelRingColor && options_.levelRingGlow) {
      auto* glow = new QGraphicsDropShadowEffect(this);
      glow->setColor(withAlpha(*options_.levelRingColor, 0.6));
      glow->setBlurRadius(8 + 2);  // blur 8 and spread 1
      glow->setOffset(0, 0);
      setGraphicsEffect(glow);
    }
    showUnknownUser();
    switch (look_.source) {
      case AvatarLook::Source::asset:
        loadAssetImage(look_.picture.mid(QStringLiteral("assets/").size()), this, [this](const QImage& image) {
          if (!image.isNull()) setPicture(image);
        });
        break;
      case AvatarLook::Source::remote:
        fetchRemote();
        break;
      case AvatarLook::Source::unknownUser:
        break;
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
    const QRectF outer(0, 0, look_.outerSize, look_.outerSize);
    QRectF inside = outer;
    if (options_.levelRingColor) {
      const QColor ring = *options_.levelRingColor;
      QLinearGradient gradient(outer.topLeft(), outer.bottomRight());
      gradient.setColorAt(0, ring);
      gradient.setColorAt(1, blendTowardWhite(ring, 0.35));
      p.setBrush(gradient);
      p.drawEllipse(outer);
      inside = outer.adjusted(options_.levelRingWidth, options_.levelRingWidth, -options_.levelRingWidth,
                              -options_.levelRingWidth);
    }
    if (options_.showOnlineRing) {
      const double border = options_.levelRingColor ? kOnlineRingInside : kOnlineRingAlone;
      if (look_.online) {
        p.setBrush(kOnlineGreen);
        p.drawEllipse(inside);
      }
      inside = inside.adjusted(border, border, -border, -border);
    }
    p.setBrush(kAvatarBackground);
    p.drawEllipse(inside);
    if (picture_.isNull()) return;
    QPainterPath circle;
    circle.addEllipse(inside);
    p.setClipPath(circle);
    // Cover: the picture fills the circle, cut at its longer side.
    const QSizeF scaled = QSizeF(picture_.size()).scaled(inside.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(inside.center().x() - scaled.width() / 2, inside.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    p.drawImage(target, picture_);
  }

 private:
  static QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
  }
  static QColor blendTowardWhite(const QColor& color, double t) {
    auto mix = [t](int c) { return static_cast<int>(std::lround(c + (255 - c) * t)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()), color.alpha());
  }

  void setPicture(const QImage& image) {
    picture_ = image;
    update();
  }

  void showUnknownUser() {
    if (const QImage cached = cachedAssetImage(kUnknownUserAsset); !cached.isNull()) {
      picture_ = cached;
      return;
    }
    loadAssetImage(kUnknownUserAsset, this, [this](const QImage& image) {
      if (!remoteShown_ && !image.isNull() && (look_.source != AvatarLook::Source::asset || picture_.isNull()))
        setPicture(image);
    });
  }

  void fetchRemote() {
    QPointer<AvatarView> self = this;
    const QString address = look_.picture;
    const int px = static_cast<int>(std::ceil(size_ * 2));
    spawnFn([self, address, px]() -> Task<void> {
      try {
        HttpRequest request;
        request.url = QUrl(address);
        request.useCache = true;
        request.maxBodyBytes = kPictureBodyLimit;
        const HttpResponse response = co_await avatarHttp().send(std::move(request));
        if (!response.ok()) {
          logger().debug("Avatar picture not loaded: HTTP " + std::to_string(response.status));
          co_return;
        }
        auto decode = [body = response.body, px] {
          QImage image = QImage::fromData(body);
          if (!image.isNull() && std::max(image.width(), image.height()) > px)
            image = image.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
          return image;
        };
        BackgroundExecutor pool;
        const QImage image = co_await pool.run(std::move(decode));
        if (!self || image.isNull()) co_return;
        self->remoteShown_ = true;
        self->setPicture(image);
      } catch (const std::exception& error) {
        logger().debug(std::string("Avatar picture not loaded: ") + error.what());
      }
    });
  }

  AvatarLook look_;
  double size_;
  AvatarOptions options_;
  QImage picture_;
  bool remoteShown_ = false;
};

}  // namespace

void AvatarSettings::load(const std::map<std::string, std::string>& config) {
  QString host;
  if (const QByteArray env = qgetenv(kInitialsHostKey); !env.isEmpty()) {
    host = QString::fromUtf8(env);
  } else if (auto it = config.find(kInitialsHostKey); it != config.end()) {
    host = QString::fromStdString(it->second);
  }
  initialsHostStore() = host.trimmed().toLower();
}

QString AvatarSettings::initialsHost() { return initialsHostStore(); }

AvatarLook AvatarLook::of(const QString& url, double size, const AvatarOptions& options) {
  AvatarLook look;
  const QString host = AvatarSettings::initialsHost();
  if (url.startsWith(QStringLiteral("http")) && (host.isEmpty() || !url.contains(host, Qt::CaseInsensitive))) {
    look.source = Source::remote;
    look.picture = url;
  } else if (url.startsWith(QStringLiteral("assets/"))) {
    look.source = Source::asset;
    look.picture = url;
  } else {
    look.source = Source::unknownUser;
    look.picture = QStringLiteral("assets/") + kUnknownUserAsset;
  }
  if (options.showOnlineRing && options.lastSeen) {
    const auto since = clock().now() - *options.lastSeen;
    look.online = std::chrono::duration_cast<std::chrono::minutes>(since).count() < 10;
  }
  double extra = 0;
  if (options.levelRingColor) extra += options.levelRingWidth + (options.showOnlineRing ? kOnlineRingInside : 0);
  else if (options.showOnlineRing) extra += kOnlineRingAlone;
  look.outerSize = size + 2 * extra;
  return look;
}

QWidget* buildAvatar(const QString& url, double size, const AvatarOptions& options, QWidget* parent) {
  return new AvatarView(AvatarLook::of(url, size, options), size, options, parent);
}

}  // namespace grv
