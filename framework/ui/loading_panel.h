#pragma once
// The progress bar of the loading scene (not a managed panel): the bar fills evenly over 1.5
// seconds of game time, whatever the real loading does, and then the game scene (entry 1 of
// the scene list) is requested, once.

#include "platform/core/object.h"
#include "platform/scene/component.h"

#include <string>
#include <vector>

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

  // Has the loading scene also decode ahead the images of the template or scene file at this
  // resource path: one that the game instantiates from code, which the game scene's file does not
  // name (the images of that file and of the panels, UI/*.json, are decoded ahead anyway).
  static void AlsoDecodeAhead(std::string path);

  void OnFrame() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  // Starts the next step of the work done ahead for `scene` (one a frame; nothing once done).
  void DecodeAhead(const std::string& scene);

  bool _isSceneLoading = false;
  int _aheadStep = 0;                     // steps of DecodeAhead done
  std::vector<std::string> _aheadFiles;   // the files after the scene's whose images are decoded ahead
  std::vector<std::string> _aheadImages;  // the images started, by resource path
  float _timer = 0;                       // seconds spent in the loading scene
};

}  // namespace OrvoFramework
