/*
 * Reads the aspect once and tests each placement against it, skipping those without an object.
 */
#include "services/OrvoResAdjustor.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

void OrvoResAdjustor::Start() {
  if (cam) eng::Log("Aspect ratio " + std::to_string(cam->aspect()));
  SetRes();
}

void OrvoResAdjustor::SetRes() {
  // Without a camera there is no aspect to compare, so objects keep their positions.
  if (!cam) return;
  const float a = cam->aspect();
  for (const AspectData& d : listOfAspectData)
    if (d.range.x <= a && a <= d.range.y && d.objToPlace) d.objToPlace->transform().SetLocalPosition(d.pos);
}
