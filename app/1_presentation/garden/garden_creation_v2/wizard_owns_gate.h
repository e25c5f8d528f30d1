#pragma once
// Process-wide, on the loop: true while the garden creation wizard shows its own garden gate
// (from the moment it sends the creation until the user walks in, the creation fails or the
// wizard closes). The app-wide garden feedback then leaves the created garden to the wizard.
namespace grv {

extern bool wizardOwnsGate;

}  // namespace grv
