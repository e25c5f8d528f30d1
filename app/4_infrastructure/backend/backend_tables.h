#pragma once
// Every table, procedure and server function that the app's features declare on the embedded
// backend. The start-up calls it once on the embedded backend it makes (never for the hosted
// one); each feature adds its own declaration function here.
namespace grv {

class EmbeddedBackend;

void declareEmbeddedBackendTables(EmbeddedBackend& backend);

}  // namespace grv
