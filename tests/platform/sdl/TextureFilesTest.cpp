// Image files the UI draws: the drawer finds the generated interface shapes beside the content,
// and they decode with their real size.
#include <gtest/gtest.h>

#include "platform/render/gl/TextureCache.h"
#include "platform/sdl/FrameDrawer.h"

using namespace Platform::GL;

TEST(TextureFiles, GeneratedShapesAreFoundAndDecodeWithTheirSize) {
    const Platform::DrawerConfig config;
    auto file = config.content("textures/Disc.png");
    ASSERT_TRUE(file) << "the generated shapes are content too";
    ImageData image;
    std::string error;
    ASSERT_TRUE(DecodeImageFile(*file, image, error)) << error;
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 128);
    EXPECT_EQ(image.rgba.size(), 128u * 128u * 4u);

    EXPECT_FALSE(config.content("textures/None.png"));
    EXPECT_FALSE(config.content("../CMakeLists.txt"));
    EXPECT_FALSE(DecodeImageFile("/nonexistent.png", image, error));
    EXPECT_FALSE(error.empty());
}
