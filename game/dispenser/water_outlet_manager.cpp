/*
 * Collects the outlets at start, builds a liquid display for the drink outlets, and switches
 * outlets on taps. For each display a camera draws the drink's particle layer into a temporary
 * texture, and a surface shows that texture in the outlet's colour. The outlet gets the layer
 * number as well, because it puts its particles there when pouring. The textures are held in a
 * list until OnDestroy releases them.
 */
#include "game/dispenser/water_outlet_manager.h"

#include "framework/pool/object_pool_manager.h"
#include "game/dispenser/water_outlet.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

void WaterOutletManager::OnStart() {
  std::vector<WaterOutlet*> found;
  sceneObject().GetComponentsInChildren(found);
  _waterOutlets.assign(found.begin(), found.end());
  for (WaterOutlet* outlet : found)
    if (outlet->drinkName != DrinkName::Ice) SetUpShow(*outlet);
}

void WaterOutletManager::OnDestroy() {
  for (const platform::Ref<platform::RenderTexture>& texture : _showTextures)
    if (texture) platform::RenderTexture::ReleaseTemporary(texture.Get());
  _showTextures.clear();
  MonoSingleton::OnDestroy();
}

void WaterOutletManager::SetUpShow(WaterOutlet& outlet) {
  OrvoFramework::ObjectPoolManager* pools = OrvoFramework::ObjectPoolManager::OrvoInstance();
  if (!pools) return;
  platform::Transform* show = pools->Spawn(kShowPath, platform::Vector3::Zero(),
                                           platform::Quaternion::Identity(), transform().parent(), -1.0f);
  if (!show) return;
  outlet.WaterOutletShow = show;
  platform::RenderTexture* texture = platform::RenderTexture::GetTemporary(
      kShowWidth, kShowHeight, platform::RenderTextureFormat::kCoverage);
  _showTextures.emplace_back(texture);

  const std::string layerName = LiquidLayerName(outlet.drinkName);
  const int layer = sceneObject().engine().settings().LayerIndex(layerName);
  if (layer < 0) platform::log::Error("WaterOutletManager: no layer named " + layerName);
  // A missing layer leaves the particles on layer 0, but the camera below gets an empty mask, so
  // the display stays blank instead of showing the default layer.
  outlet.layer = layer < 0 ? 0 : layer;
  show->sceneObject().SetLayer(outlet.layer);

  if (auto* camera = show->sceneObject().GetComponentInChildren<platform::Camera>()) {
    camera->targetTexture = texture;
    // One bit per layer: layer 9 gives 1 << 9 = 512, so the camera sees no other layer.
    camera->cullingMask = layer < 0 ? 0u : 1u << layer;
  }
  if (auto* surface = show->sceneObject().GetComponentInChildren<platform::MeshRenderer>()) {
    surface->material().SetTexture("_MainTex", texture);
    surface->material().SetColor("_Color", outlet.color);
  }
}

void WaterOutletManager::SetWaterOutlet(WaterOutlet& outlet) {
  // Read before closing, since CloseAllOutlet clears `opening`; otherwise a tap on the open outlet
  // would open it again.
  const bool wasOpen = outlet.opening;
  CloseAllOutlet();
  if (wasOpen)
    CloseOutlet(outlet);
  else
    OpenWaterOutlet(outlet);
}

void WaterOutletManager::CloseAllOutlet() {
  for (const platform::Ref<WaterOutlet>& outlet : _waterOutlets)
    if (outlet) CloseOutlet(*outlet);
}

void WaterOutletManager::OpenWaterOutlet(WaterOutlet& outlet) { outlet.Open(); }

void WaterOutletManager::CloseOutlet(WaterOutlet& outlet) { outlet.Close(); }
