// The JSON record reader: records of every field kind, a list of them, the flat settings form and the
// bracket-stripping read of the remote settings. What reads must also write and read back.
#include "data/JsonXmlHelper.h"
#include "fuzz/FuzzRecords.h"
#include "fuzz/FuzzTarget.h"

SOCCER_FUZZ_TARGET(json_record) {
  fuzz::Squad squad;
  try {
    eng::FromJson(input, squad);
    fuzz::Squad again;
    eng::FromJson(eng::ToJson(squad), again);
  } catch (const eng::ParseError&) {
  }
  std::vector<fuzz::Squad> squads;
  try {
    eng::FromJson(input, squads);
  } catch (const eng::ParseError&) {
  }
  try {
    JsonXmlHelper::LoadFromString(squad, input, false);
  } catch (const eng::ParseError&) {
  }
  try {
    eng::FromJsonFlatObject(input);
  } catch (const eng::ParseError&) {
  }
}
