#pragma once
// buildAvatar: a user's round picture on a light brown circle, with an optional ring that shows
// whether the user is online and an optional gradient ring in the colour of the user's rank.
//
// The picture: a web address ("http...") is fetched through the on-disk image cache and decoded
// off the loop, the unknown-user picture showing while it loads and when it fails; an address of
// the initials-picture service (the setting AVATAR_INITIALS_HOST) counts as none and is never
// fetched; "assets/..." is drawn from the app's assets; anything else shows the unknown-user
// picture ("assets/avatars/unknown_user.jpg").
//
// The size: `size` across, plus 3 on every side with the online ring alone, plus
// `levelRingWidth` on every side with a rank colour, plus 2 more when both are on (size + 6,
// size + 5 and size + 9 at the defaults). The online ring keeps its room while the user is away
// (transparent); it is green while fewer than 10 whole minutes passed since `lastSeen`.
#include <QColor>
#include <QString>
#include <map>
#include <optional>
#include <string>

#include "platform/time/date_time.h"

class QWidget;

namespace grv {

struct AvatarOptions {
  std::optional<DateTime> lastSeen;
  std::optional<QColor> levelRingColor;
  bool levelRingGlow = false;
  double levelRingWidth = 2.5;
  bool showOnlineRing = false;
};

QWidget* buildAvatar(const QString& url, double size, const AvatarOptions& options = {}, QWidget* parent = nullptr);

// The setting that names the initials-picture service's host ("assets/config/.env").
struct AvatarSettings {
  static constexpr const char* kInitialsHostKey = "AVATAR_INITIALS_HOST";
  // Takes the host from the configuration's values, the environment variable winning.
  static void load(const std::map<std::string, std::string>& config);
  static QString initialsHost();
};

// What an avatar shows and how it is framed (for its view and for tests).
struct AvatarLook {
  enum class Source { remote, asset, unknownUser };
  Source source = Source::unknownUser;
  QString picture;          // the address or asset path the picture comes from
  bool online = false;      // the online ring is green
  double outerSize = 0;     // across, rings included
  static AvatarLook of(const QString& url, double size, const AvatarOptions& options);
};

}  // namespace grv
