/*
 * Turns the UI system's state into draw data for the frame, and finds font files for the painter
 * by name. The draw list and the painter are kept between frames.
 */
#include "platform/sdl/UiLayer.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/ui/UISystem.h"

namespace Platform {

std::string LocateUiFont(const std::string& fontPath) {
    std::error_code ec;
    if (fontPath == "Bold") {
        const std::string regular = GL::FontAtlas::DefaultFontPath();
        if (regular.empty())
            return {};
        std::string bold = regular;
        // The 14 is the length of "DejaVuSans.ttf"; searching from the end changes the file name,
        // not a folder above it.
        bold.replace(bold.rfind("DejaVuSans.ttf"), 14, "DejaVuSans-Bold.ttf");
        return std::filesystem::exists(bold, ec) ? bold : std::string();
    }
    if (fontPath.size() > 4 && fontPath.ends_with(".ttf"))
        return GL::LocateInSourceContent(fontPath).value_or(std::string());
    return {};
}

void UiLayer::Contribute(GL::RenderFrame& frame, RenderContext& context) {
    UISystem& ui = UISystem::Of(engine_);
    // The size is set before the list is built, because the canvases scale to it.
    ui.SetDrawnSize({float(context.width), float(context.height)});
    list_.Build(ui);
    // The painter is tied to the font atlas it was made with, so a different atlas needs a new
    // painter.
    if (!painter_ || painterFont_ != &context.fonts) {
        painter_ = std::make_unique<GL::UiPainter>(context.renderer, context.fonts,
                                                   context.textures, LocateUiFont);
        painterFont_ = &context.fonts;
    }
    painter_->Paint(list_, frame.ui);
}

}  // namespace Platform
