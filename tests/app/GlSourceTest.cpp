// One shader source for both window frontends: the GLSL 330 core text becomes GLSL ES 3.00 for WebGL 2.
#include <gtest/gtest.h>

#include "platform/gl/Gl.h"

namespace {

TEST(GlSource, TheCoreVersionLineBecomesTheEsOneWithPrecisions) {
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n",
       "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
       "out vec4 c;\nvoid main() { c = vec4(1); }\n"},
      {"#version 300 es\nvoid main() {}\n", "#version 300 es\nvoid main() {}\n"},
      {"void main() {}\n", "void main() {}\n"},
      {"#version 330 core", "#version 330 core"},  // no line end: not the version line the sources have
  };
  for (const auto& c : cases) EXPECT_EQ(eng::gl::EsSource(c.source), c.expected) << c.source;
}

}  // namespace
