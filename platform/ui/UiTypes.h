// RegisterUiTypes: the scene-file names and fields of the UI package's components, declared here so
// its headers stay free of the type registry. Also installs the UI bindings' dispatcher, so a
// button bound in a scene calls any registered method with the argument the file gives.
//
// Names in files: Canvas {sortingOrder}; RectTransform
// {anchoredPosition, sizeDelta, anchorMin, anchorMax}; Image {color, raycastTarget, sprite,
// type, fillMethod, fillOrigin, fillClockwise, fillAmount}; Text {color, raycastTarget, text,
// fontSize, alignment, font}; Button {interactable, onClick}; Scrollbar {interactable, value,
// size, direction, handleRect, onValueChanged}; CanvasGroup {alpha, interactable,
// blocksRaycasts}. Sprites and fonts are content paths.
#pragma once

namespace Platform {

// Idempotent; call before loading any scene.
void RegisterUiTypes();

}  // namespace Platform
