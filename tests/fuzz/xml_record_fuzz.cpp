// The XML record reader: records of every field kind and a list of them. What reads must also write and
// read back.
#include "fuzz/FuzzRecords.h"
#include "fuzz/FuzzTarget.h"
#include "platform/serial/Xml.h"

SOCCER_FUZZ_TARGET(xml_record) {
  fuzz::Squad squad;
  try {
    eng::FromXml(input, squad);
    fuzz::Squad again;
    eng::FromXml(eng::ToXml(squad), again);
  } catch (const eng::ParseError&) {
  }
  std::vector<fuzz::Player> players;
  try {
    eng::FromXml(input, players, "Players");
  } catch (const eng::ParseError&) {
  }
}
