// The processing node's handler runs on the main thread between frames, so Mix never races the game; its
// buffer is one block of the wasm heap reused for every pull.
#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "platform/core/Log.h"

namespace {

eng::AudioSystem* g_system = nullptr;
std::vector<float> g_block;

// Makes the context and the node; returns the context's rate, or 0 without Web Audio.
EM_JS(int, soccer_audio_open, (int frames), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  const ctx = new Context();
  const node = ctx.createScriptProcessor(frames, 0, 1);
  node.onaudioprocess = (e) => {
    const out = e.outputBuffer.getChannelData(0);
    const ptr = Module._soccer_audio_pull(out.length);
    if (!ptr) { out.fill(0); return; }
    out.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + out.length));
  };
  node.connect(ctx.destination);
  Module.soccerAudio = { ctx, node };
  // Browsers let sound start only from a gesture: the first touch, click or key resumes the context.
  const resume = () => { if (ctx.state !== 'running') ctx.resume(); };
  for (const type of ['touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, resume, { capture: true, passive: true });
  return ctx.sampleRate | 0;
});

EM_JS(void, soccer_audio_close, (), {
  const a = Module.soccerAudio;
  if (!a) return;
  a.node.onaudioprocess = null;
  a.node.disconnect();
  a.ctx.close();
  Module.soccerAudio = null;
});

EM_JS(int, soccer_open_tab, (const char* url), {
  const w = window.open(UTF8ToString(url), '_blank', 'noopener');
  // With noopener the browser hands back no window even when it opened the tab.
  return w !== undefined ? 1 : 0;
});

EM_JS(int, soccer_copy_text, (const char* text), {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  const value = UTF8ToString(text);
  Module.soccerLastCopied = value;
  navigator.clipboard.writeText(value).catch(() => {});
  return 1;
});

constexpr int kBlockFrames = 2048;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* soccer_audio_pull(int frames) {
  if (!g_system || frames <= 0) return nullptr;
  if (static_cast<int>(g_block.size()) < frames) g_block.resize(static_cast<size_t>(frames));
  g_system->Mix(g_block.data(), frames);
  return g_block.data();
}

namespace eng {

WebAudioBackend::~WebAudioBackend() { Stop(); }

void WebAudioBackend::Start(AudioSystem& system) {
  const int rate = soccer_audio_open(kBlockFrames);
  if (rate <= 0) {
    Log("sound: this browser has no Web Audio, playing silently");
    return;
  }
  rate_ = rate;
  g_block.assign(kBlockFrames, 0.0f);
  g_system = &system;
  started_ = true;
}

void WebAudioBackend::Stop() {
  if (!started_) return;
  soccer_audio_close();
  g_system = nullptr;
  started_ = false;
}

bool WebOpenInNewTab(const std::string& url) { return soccer_open_tab(url.c_str()) != 0; }

bool WebCopyToClipboard(const std::string& text) { return soccer_copy_text(text.c_str()) != 0; }

}  // namespace eng
