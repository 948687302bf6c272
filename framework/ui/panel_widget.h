#pragma once
// The widget accessors of the panels' accessor classes.
//
// Each panel class derives from an accessor class named after it with the suffix Property, and
// that class names the child widgets the panel's code reads, one line each:
//
//   class VictoryPanelProperty : public OrvoBasePanel {
//    protected:
//     PanelWidget<platform::Button> ContinueButton_Btn{*this, "ContinueButton"};
//     PanelWidget<platform::RectTransform> Banner_Rec{*this, "Content/Banner"};
//   };
//   ... ContinueButton_Btn()->onClick.Add(this, &VictoryPanel::OnContinueButtonBtnClick);
//
// The member is named after the last segment of the child path, an underscore and the kind:
// _Ima (platform::Image), _Tex (platform::Text), _Btn (platform::Button), _Rec
// (platform::RectTransform). Calling it returns the widget: the cached one while it exists,
// else the one found at the path below the panel (segments separated by '/'), which is cached.
// A missing child or widget is logged and gives an empty handle (dereferencing it asserts).

#include "framework/core/type_name.h"
#include "framework/ui/orvo_base_panel.h"
#include "platform/core/object.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace OrvoFramework {

namespace detail {
// The transform at `path` below `panel`'s object, or nullptr (logged, naming `kind`).
platform::Transform* FindPanelChild(const OrvoBasePanel& panel, std::string_view path, std::string_view kind);
// Logs that the child at `path` has no widget of `kind`.
void ReportMissingWidget(const OrvoBasePanel& panel, std::string_view path, std::string_view kind);
}  // namespace detail

template <class W>
class PanelWidget {
 public:
  // `panel` is the panel whose member this is; `path` is relative to the panel's object.
  PanelWidget(const OrvoBasePanel& panel, std::string path) : _panel(panel), _path(std::move(path)) {}
  PanelWidget(const PanelWidget&) = delete;
  PanelWidget& operator=(const PanelWidget&) = delete;

  platform::Ref<W> operator()() const {
    if (_cached) return _cached;
    const std::string_view kind = SimpleTypeName<W>();
    platform::Transform* child = detail::FindPanelChild(_panel, _path, kind);
    if (!child) return {};
    W* widget = nullptr;
    if constexpr (std::is_base_of_v<platform::Transform, W>)
      widget = dynamic_cast<W*>(child);
    else
      widget = child->sceneObject().template GetComponent<W>();
    if (!widget) detail::ReportMissingWidget(_panel, _path, kind);
    _cached = widget;
    return _cached;
  }

 private:
  const OrvoBasePanel& _panel;  // the object this is a member of
  const std::string _path;
  mutable platform::Ref<W> _cached;
};

}  // namespace OrvoFramework
