// The code of the header-only libraries, for the web build: stb (images for the renderer and the
// screenshots) and TinyGLTF (models) on top of it. The desktop build links Debian's libstb and
// libtinygltf instead, which hold the same code.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>
