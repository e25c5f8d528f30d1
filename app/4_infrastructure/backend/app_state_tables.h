#pragma once
// The tables that the app's state holders read on the embedded backend, by area.
namespace grv {

class EmbeddedBackend;

// Every area below.
void declareAppStateTables(EmbeddedBackend& backend);

// The glossary.
void declareAppStateSocialTables(EmbeddedBackend& backend);

}  // namespace grv
