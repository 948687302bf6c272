#include "framework/ui/loading_panel.h"

#include "platform/scene/engine.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace OrvoFramework {

void LoadingPanel::OnFrame() {
  if (_isSceneLoading) return;
  _timer += platform::Time::deltaTime();
  if (loadingProgressBar) loadingProgressBar->fillAmount = _timer / kLoadingSeconds;
  if (_timer >= kLoadingSeconds) {
    _isSceneLoading = true;
    sceneObject().engine().LoadScene(kGameSceneIndex);
  }
}

void LoadingPanel::VisitFields(platform::FieldVisitor& v) {
  v("loadingProgressText", loadingProgressText);
  v("loadingProgressBar", loadingProgressBar);
}

}  // namespace OrvoFramework
