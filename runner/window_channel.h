#pragma once
// The window channel "grovanthel/window": lets the App size the program's window.
//
// "setContentSize" with a map {"width": number, "height": number} (points): a missing key or a
// value that is not a finite number takes its default (1920 x 1080); an argument that is not a
// map, or an empty map, takes both defaults. The window gets resize steps of 1 x 1, its content
// is set to width x height, it is centred on its screen, and the answer is true.
// Any other method gets the not-implemented reply.
#include <QSize>

#include "platform/channel/binary_messenger.h"
#include "platform/channel/channel_value.h"

class QWidget;

namespace grv {

inline constexpr const char* kWindowChannel = "grovanthel/window";
inline constexpr double kDefaultContentWidth = 1920.0;
inline constexpr double kDefaultContentHeight = 1080.0;

// The content size asked for by the arguments of "setContentSize", in whole points (rounded,
// at least 1, at most the largest widget size).
QSize contentSizeFromArguments(const ChannelValue& arguments);

// Installs the handler on the messenger. It holds the window weakly: once the window is gone,
// requests are answered with the error "no_window".
void openWindowChannel(BinaryMessenger& messenger, QWidget* window);

}  // namespace grv
