// The browser's sound and page services: Web Audio behind eng::AudioSystem, a new tab for an address, the
// clipboard for a share. Browser build only; main thread only.
#pragma once

#include <string>

#include "platform/audio/Audio.h"

namespace eng {

/// Pulls the shared mix (mono float) from a Web Audio processing node at the context's rate. Browsers start a
/// context suspended until the first touch or key; the page resumes it then, and until then the game runs silent.
class WebAudioBackend final : public AudioBackend {
 public:
  ~WebAudioBackend() override;
  void Start(AudioSystem& system) override;
  void Stop() override;
  int sampleRate() const override { return rate_; }
  bool live() const override { return rate_ > 0 && started_; }

 private:
  int rate_ = 22050;
  bool started_ = false;
};

/// Opens the address in a new tab (with no hold on this page); false when the browser refused.
bool WebOpenInNewTab(const std::string& url);
/// Writes the text to the clipboard; false when the page has no clipboard.
bool WebCopyToClipboard(const std::string& text);

}  // namespace eng
