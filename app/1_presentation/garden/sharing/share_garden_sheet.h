#pragma once
// ShareGardenSheet: a garden designer creates an invite code with a role ("owner", "advisor",
// "viewer"; "advisor" chosen at first) for one garden and passes it on: copy or share it. The code
// lives only in the sheet; closing it forgets the code (the invite stays valid for 7 days).
#include <array>
#include <string>

class QWidget;

namespace grv {

// The roles of an invite, as stored and sent, in the order offered.
inline constexpr std::array<const char*, 3> kGardenInviteRoles{"owner", "advisor", "viewer"};

struct ShareGardenSheet {
  // Opens the sheet as a bottom sheet over the calling page ("shareSheet").
  static void show(QWidget* context, int gardenId, std::string gardenName);
};

}  // namespace grv
