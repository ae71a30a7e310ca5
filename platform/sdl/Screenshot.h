// Screenshot: PNG files of what the renderer drew, through stb_image_write.
#pragma once

#include <string>

#include "platform/render/gl/RenderFrame.h"

namespace Platform {

// Writes `image` as a PNG (creating the folder if needed); false with an error naming the file.
bool WritePng(const std::string& path, const GL::ImageData& image);

// A new file name in `folder`: "stuntdrive-YYYYMMDD-HHMMSS.png", with "-2", "-3", ... when
// that name is taken.
std::string NextScreenshotPath(const std::string& folder);

}  // namespace Platform
