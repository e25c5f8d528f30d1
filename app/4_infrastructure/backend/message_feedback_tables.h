#pragma once
// The embedded backend's direct messages ("messages": a row belongs to its sender, so nobody
// sends in another user's name) and app ratings ("app_feedback": one row per rating, kept by
// the user who gave it).
namespace grv {

class EmbeddedBackend;

void declareMessageFeedbackTables(EmbeddedBackend& backend);

}  // namespace grv
