// Page layouts, built into a runtime as the scenes build them; whatever a layout made is destroyed again
// before the next input.
#include "fuzz/FuzzTarget.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiLayout.h"

SOCCER_FUZZ_TARGET(ui_layout) {
  eng::Runtime& runtime = fuzz::SharedRuntime();
  eng::LogCapture quiet;
  try {
    eng::UiLayout::BuildFromText(runtime, input, "fuzz/layout.json", nullptr);
  } catch (const eng::AssetError&) {
  }
  for (const auto& object : runtime.objects())
    if (!object->transform().parent()) runtime.Destroy(*object);
  runtime.Frame(1.0f / 60.0f);
}
