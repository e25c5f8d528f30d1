#pragma once
// What the badge counters read on the embedded backend: the view "conversation_unread_total"
// (per receiver, the messages not yet read; each user reads only their own row) and the market
// listings "market_entries" (readable by everyone, each owned by its author). The seen marks
// are the columns "comments_seen_at" and "market_seen_at" of the users' own rows.
// Declare after the accounts, the catalogue's comments and the messages.
namespace grv {

class EmbeddedBackend;

void declareBadgeTables(EmbeddedBackend& backend);

}  // namespace grv
