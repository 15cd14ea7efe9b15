/*
 * Builds the shared tournament record on the first call to Shared.
 */
#include "data/WorldCupDataScriptable.h"

WorldCupDataScriptable& WorldCupDataScriptable::Shared() {
  static WorldCupDataScriptable record;
  return record;
}
