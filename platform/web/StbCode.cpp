// The stb code the renderer and the screenshots use, for the web build. The desktop build links
// Debian's libstb instead, which holds the same code.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
