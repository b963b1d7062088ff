#pragma once

// The web build draws with OpenGL ES 3.0 (WebGL 2): what the renderer includes as
// libepoxy's header is the ES 3.0 one there.
#include <GLES3/gl3.h>
