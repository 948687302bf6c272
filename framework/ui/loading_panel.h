#pragma once
// The progress bar of the loading scene (not a managed panel): the bar fills evenly over 1.5
// seconds of game time, whatever the real loading does, and then the game scene (entry 1 of
// the scene list) is requested, once.

#include "platform/core/object.h"
#include "platform/scene/component.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace OrvoFramework {

class LoadingPanel final : public platform::Component {
  SL_COMPONENT(LoadingPanel)

 public:
  static constexpr float kLoadingSeconds = 1.5f;
  static constexpr int kGameSceneIndex = 1;
  // Images of the game scene taken each frame once decoded (PreloadSceneAssets).
  static constexpr int kImagesPerFrame = 4;

  platform::Ref<platform::Text> loadingProgressText;  // set in the scene; not written
  platform::Ref<platform::Image> loadingProgressBar;  // set in the scene; its fill amount 0..1

  void OnFrame() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  bool _isSceneLoading = false;
  bool _decodingAhead = false;  // the game scene's images are being decoded on worker threads
  float _timer = 0;             // seconds spent in the loading scene
};

}  // namespace OrvoFramework
