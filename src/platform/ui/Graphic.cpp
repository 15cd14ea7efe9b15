/*
 * Looks up the object's RectTransform on each call, keeping no pointer.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"

namespace eng {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace eng
