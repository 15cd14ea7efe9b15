// SQLite's heap for the profile store: the SQLite in use is built without lookaside memory, so every cursor
// and value a statement makes would come from malloc. This pool keeps freed blocks in size classes and hands
// them out again, so once warm a profile write takes nothing from the heap. Engine-private.
#pragma once

namespace eng::prefs {

/// Gives SQLite the pool (and a page cache set aside up front). Must run before SQLite starts; afterwards it
/// does nothing and SQLite keeps its own heap. Safe to call more than once.
void UseSqliteMemory();

}  // namespace eng::prefs
