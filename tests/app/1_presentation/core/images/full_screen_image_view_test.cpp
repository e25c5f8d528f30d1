// The full-screen picture: over the whole window, loading then shown or failed, zoomable, and
// closed by its button.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPushButton>
#include <QWheelEvent>

#include "app/1_presentation/core/images/full_screen_image_view.h"
#include "app/1_presentation/core/images/network_image.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "platform/http/http_client.h"
#include "platform/ui/overlay_host.h"

namespace grv {
namespace {

using grv::testing::LocalServer;

TEST(FullScreenImage, ShowsThePictureOverTheWholeWindowAndClosesWithItsButton) {
  auto time = std::make_shared<FakeScheduler>();
  LocalServer server;
  setNetworkImageClient(std::shared_ptr<HttpClient>(new HttpClient(*time), [keep = time](HttpClient* c) { delete c; }));
  QImage image(64, 32, QImage::Format_ARGB32);
  image.fill(QColor(0x20, 0x90, 0x40));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  server.answer = [png](const grv::testing::Received& r) -> std::optional<std::string> {
    if (r.path == "/broken.png") return LocalServer::reply(500, "no");
    return LocalServer::reply(200, png.toStdString(), "", "image/png");
  };

  struct Case {
    const char* path;
    FullScreenImageView::Shown shown;
  };
  for (const Case& c : {Case{"/photo.png", FullScreenImageView::Shown::picture}, Case{"/broken.png", FullScreenImageView::Shown::failed}}) {
    QWidget* content = new QWidget;
    ui::OverlayHost host(content, *time);
    host.resize(640, 480);
    host.show();
    FullScreenImageView* view = showFullScreenImage(content, server.url(c.path).toString().toStdString());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shown(), FullScreenImageView::Shown::loading);
    ASSERT_TRUE(spinUntil([&] { return view->shown() != FullScreenImageView::Shown::loading; })) << c.path;
    EXPECT_EQ(view->shown(), c.shown) << c.path;
    EXPECT_EQ(view->geometry(), host.rect()) << c.path;
    if (c.shown == FullScreenImageView::Shown::picture) {
      EXPECT_FALSE(view->backdrop().isNull());
      QWheelEvent wheel(QPointF(320, 240), view->mapToGlobal(QPointF(320, 240)), QPoint(), QPoint(0, 240), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(view, &wheel);
      EXPECT_GT(view->scale(), 1.0);
    }
    view->closeButton()->click();
    EXPECT_EQ(host.modalCount(), 0) << c.path;
  }
  server.close();
  setNetworkImageClient(nullptr);
}

}  // namespace
}  // namespace grv
