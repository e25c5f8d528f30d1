#pragma once
// The tables of published releases and their translated notes, as the embedded backend keeps
// them: readable by everyone, written only by the service.
namespace grv {

class EmbeddedBackend;

void declareReleaseTables(EmbeddedBackend& backend);

}  // namespace grv
