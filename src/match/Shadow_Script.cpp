/*
 * Sets the rotation in LateUpdate, overriding turns made during Update.
 */
#include "match/Shadow_Script.h"

#include "platform/core/Transform.h"

void Shadow_Script::LateUpdate() { transform().SetEulerAngles({-90.0f, 0.0f, 0.0f}); }
