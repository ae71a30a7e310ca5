/*
 * Tells the type registry how the UI components are read and written by name, and how a bound
 * method is called by name. RegisterUiTypes is the entry point: it registers the enum names, then
 * the component properties, and last installs Dispatch for bound actions. Click and value-changed
 * lists exist in two shapes, MethodBinding on the registry's side and BoundAction inside the
 * controls; ToBindings and ToActions convert whole lists between them. Dispatch uses the same
 * argument conversion when an action runs, so an argument means the same in a stored list and in a
 * call.
 */
#include "platform/ui/UiTypes.h"

#include "platform/scene/MethodBinding.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace {

// Image and Text both call this on their own builder, so a change here reaches both. G has to
// offer these four members; the properties are added to the concrete type, not to a registered
// base.
template <class G>
void GraphicFields(TypeBuilder<G>& t) {
    t.Property("color", &G::GetColor, &G::SetColor)
        .Property("raycastTarget", &G::RaycastTarget, &G::SetRaycastTarget);
}

// A scene file's click list as UI bindings, and back. (The controls hand out their events for
// changing only, hence the const_casts in the getters below: reading changes nothing.)
MethodArgument ToArgument(const BindingArgument& a) {
    // The branches compare exact types, so a bool stays a bool and is not taken for an int.
    // Whatever matches no branch, the empty monostate included, becomes None; a new alternative of
    // BindingArgument without a branch here would still compile and lose its value.
    return std::visit(
        [](const auto& v) -> MethodArgument {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>)
                return MethodArgument::Bool(v);
            else if constexpr (std::is_same_v<V, int32_t>)
                return MethodArgument::Int(v);
            else if constexpr (std::is_same_v<V, float>)
                return MethodArgument::Float(v);
            else if constexpr (std::is_same_v<V, std::string>)
                return MethodArgument::String(v);
            else if constexpr (std::is_same_v<V, Ref<Object>>)
                return MethodArgument::ObjectArg(v.Get());
            else if constexpr (std::is_same_v<V, EnumArgument>)
                return MethodArgument::Enum(v.value);
            else if constexpr (std::is_same_v<V, std::shared_ptr<Asset>>)
                return MethodArgument::AssetArg(v);
            else
                return MethodArgument::None();
        },
        a);
}

// The inverse of ToArgument. The two must be extended together, or a list read from a control and
// written back would change.
BindingArgument FromArgument(const MethodArgument& a) {
    switch (a.kind) {
        case ArgKind::Bool:
            return a.boolValue;
        case ArgKind::Int:
            // Int and Enum share intValue and differ in kind alone: a stored 2 comes back as the
            // plain number 2 here and as EnumArgument{2} below, so a round trip keeps them apart.
            return int32_t(a.intValue);
        case ArgKind::Float:
            return a.floatValue;
        case ArgKind::String:
            return a.stringValue;
        case ArgKind::Object:
            return a.objectValue;
        case ArgKind::Enum:
            return EnumArgument{int32_t(a.intValue)};
        case ArgKind::Asset:
            return a.assetValue;
        case ArgKind::None:
            break;
    }
    // Reached by None, and by a kind outside the enum: the binding then carries no argument.
    return std::monostate{};
}

// Builds a separate list in the same order, duplicates kept. Editing the result does not touch the
// control; the property's setter has to be called with it.
std::vector<MethodBinding> ToBindings(const std::vector<BoundAction>& actions) {
    std::vector<MethodBinding> out;
    for (const BoundAction& a : actions)
        out.push_back({a.target, a.method, ToArgument(a.argument)});
    return out;
}

// Order and duplicates are kept here too, and no target or method name is checked: a name that
// does not exist is noticed when Dispatch looks it up.
std::vector<BoundAction> ToActions(const std::vector<MethodBinding>& bindings) {
    std::vector<BoundAction> out;
    for (const MethodBinding& b : bindings)
        out.push_back({b.target, b.method, FromArgument(b.argument)});
    return out;
}

// Calls a registered method by name with a binding's argument. A binding without an argument
// passes the control's value to a method that takes a float (a scrollbar's new value).
bool Dispatch(Component& target, std::string_view method, const BindingArgument& argument) {
    // The lookup happens at each call, by the target's registered type. False means that nothing
    // was called: the type is unknown, it has no such method, or the argument does not fit.
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(target);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m)
        return false;
    MethodArgument a = ToArgument(argument);
    // Tested before the call, so that a method is not entered with a kind of argument it does not
    // accept.
    if (!ArgumentFits(m->arg, a.kind))
        return false;
    // The result of the method, if it has one, is not looked at; true says that it was called.
    m->call(target, a);
    return true;
}

}  // namespace

void RegisterUiTypes() {
    auto& r = TypeRegistry::Instance();
    // The quoted names are the spelling used in data, separate from the C++ enumerators. Renaming
    // an enumerator leaves files readable; changing a string does not.
    RegisterEnum<ImageType>("ImageType",
                            {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                            {"Vertical", FillMethod::Vertical},
                                            {"Radial360", FillMethod::Radial360}});
    RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                            {"UpperCenter", TextAnchor::UpperCenter},
                                            {"UpperRight", TextAnchor::UpperRight},
                                            {"MiddleLeft", TextAnchor::MiddleLeft},
                                            {"MiddleCenter", TextAnchor::MiddleCenter},
                                            {"MiddleRight", TextAnchor::MiddleRight},
                                            {"LowerLeft", TextAnchor::LowerLeft},
                                            {"LowerCenter", TextAnchor::LowerCenter},
                                            {"LowerRight", TextAnchor::LowerRight}});
    RegisterEnum<ScrollbarDirection>("ScrollbarDirection",
                                     {{"LeftToRight", ScrollbarDirection::LeftToRight},
                                      {"RightToLeft", ScrollbarDirection::RightToLeft},
                                      {"BottomToTop", ScrollbarDirection::BottomToTop},
                                      {"TopToBottom", ScrollbarDirection::TopToBottom}});
    r.Register<Canvas>("Canvas", [](TypeBuilder<Canvas>& t) {
        t.Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder)
            .Property("matchHeight", &Canvas::MatchHeight, &Canvas::SetMatchHeight);
    });
    r.Register<RectTransform>("RectTransform", [](TypeBuilder<RectTransform>& t) {
        // SetAnchors takes both corners, so each anchor property passes the current value of the
        // other. With anchors (0,0) and (1,1), writing anchorMin = (0.5,0.5) calls
        // SetAnchors((0.5,0.5), (1,1)). Writing both properties takes two calls, with a mix of new
        // and old corners in between.
        t.Property("anchoredPosition", &RectTransform::AnchoredPosition,
                   &RectTransform::SetAnchoredPosition)
            .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta)
            .Property("anchorMin", &RectTransform::AnchorMin,
                      [](RectTransform& rt, const Vector2& v) { rt.SetAnchors(v, rt.AnchorMax()); })
            .Property("anchorMax", &RectTransform::AnchorMax,
                      [](RectTransform& rt, const Vector2& v) { rt.SetAnchors(rt.AnchorMin(), v); })
            .Method("SetAsLastSibling", &RectTransform::SetAsLastSibling);
    });
    r.Register<Image>("Image", [](TypeBuilder<Image>& t) {
        GraphicFields(t);
        // A sprite crosses as its path string: the getter takes the path out of the handle and the
        // setter makes a new handle from it. The font of Text below works the same way.
        t.Property(
             "sprite", [](const Image& i) { return i.Sprite().path; },
             [](Image& i, const std::string& p) { i.SetSprite(SpriteHandle{p}); })
            .Property("type", &Image::Type, &Image::SetType)
            .Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod)
            .Property("fillOrigin", &Image::FillOrigin, &Image::SetFillOrigin)
            .Property("fillClockwise", &Image::FillClockwise, &Image::SetFillClockwise)
            .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
    });
    r.Register<Text>("Text", [](TypeBuilder<Text>& t) {
        GraphicFields(t);
        t.Property("text", &Text::GetText, [](Text& x, const std::string& s) { x.SetText(s); })
            .Property("fontSize", &Text::FontSize, &Text::SetFontSize)
            .Property("alignment", &Text::Alignment, &Text::SetAlignment)
            .Property(
                "font", [](const Text& x) { return x.Font().path; },
                [](Text& x, const std::string& p) { x.SetFont(FontHandle{p}); });
    });
    r.Register<Button>("Button", [](TypeBuilder<Button>& t) {
        t.Property("interactable", &Button::Interactable, &Button::SetInteractable)
            .Property(
                "onClick",
                [](const Button& b) {
                    return ToBindings(const_cast<Button&>(b).OnClick().Bindings());
                },
                [](Button& b, const std::vector<MethodBinding>& v) {
                    // Assigns the whole list, so writing replaces the earlier bindings instead of
                    // adding to them, and an empty list removes them.
                    b.OnClick().Bindings() = ToActions(v);
                });
    });
    r.Register<Scrollbar>("Scrollbar", [](TypeBuilder<Scrollbar>& t) {
        // The value goes in through the setter that does not notify, so filling in a scrollbar
        // from data does not run the actions bound to onValueChanged, whose targets may not be
        // ready yet.
        t.Property("interactable", &Scrollbar::Interactable, &Scrollbar::SetInteractable)
            .Property("value", &Scrollbar::Value, &Scrollbar::SetValueWithoutNotify)
            .Property("size", &Scrollbar::Size, &Scrollbar::SetSize)
            .Property("direction", &Scrollbar::Direction, &Scrollbar::SetDirection)
            .Field("handleRect", &Scrollbar::handleRect)
            .Property(
                "onValueChanged",
                [](const Scrollbar& s) {
                    return ToBindings(const_cast<Scrollbar&>(s).OnValueChanged().Bindings());
                },
                [](Scrollbar& s, const std::vector<MethodBinding>& v) {
                    s.OnValueChanged().Bindings() = ToActions(v);
                });
    });
    r.Register<CanvasGroup>("CanvasGroup", [](TypeBuilder<CanvasGroup>& t) {
        t.Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha)
            .Property("interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable)
            .Property("blocksRaycasts", &CanvasGroup::BlocksRaycasts,
                      &CanvasGroup::SetBlocksRaycasts);
    });
    // The dispatcher belongs to BoundAction as a whole, not to one control. Running this again
    // installs the same function.
    BoundAction::SetDispatcher(Dispatch);
}

}  // namespace Platform
