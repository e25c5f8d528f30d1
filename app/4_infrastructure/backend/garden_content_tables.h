#pragma once
// The backend tables, views and procedures of the garden content repositories, declared on the
// embedded backend (the hosted backend has them in its own schema). Declare them after the
// garden store's and the plant catalogue's tables, which they read.
namespace grv {

class EmbeddedBackend;

void declareGardenContentTables(EmbeddedBackend& backend);

// The public side of gardens: visions, statistics, likes, shares, invitations, the public
// garden view, the plant of the day, roadmap rewards and the stored 3D models.
void declareGardenContentPublicTables(EmbeddedBackend& backend);

}  // namespace grv
