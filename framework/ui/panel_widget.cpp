/*
 * Does the child lookup and error logging for the panel widget accessors, outside their template,
 * so that one copy serves each widget type.
 */
#include "framework/ui/panel_widget.h"

#include "platform/log/log.h"

namespace OrvoFramework::detail {

platform::Transform* FindPanelChild(const OrvoBasePanel& panel, std::string_view path,
                                    std::string_view kind) {
  // A miss returns null and the accessor caches nothing, so each further call searches and logs
  // again.
  platform::Transform* child = panel.transform().Find(path);
  if (!child)
    platform::log::Error(panel.panelName() + ": no child \"" + std::string(path) + "\" for its " +
                         std::string(kind));
  return child;
}

void ReportMissingWidget(const OrvoBasePanel& panel, std::string_view path, std::string_view kind) {
  platform::log::Error(panel.panelName() + ": the child \"" + std::string(path) + "\" has no " +
                       std::string(kind));
}

}  // namespace OrvoFramework::detail
