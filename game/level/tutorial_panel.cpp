#include "game/level/tutorial_panel.h"

#include "framework/ui/hole_mask_panel.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <array>
#include <cmath>

using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float kPi = 3.14159265f;
// A target that moves less than this (canvas units) keeps its hole where it is.
constexpr float kSamePlace = 1;

float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void SetActive(platform::Transform* t, bool active) {
  if (t && t->sceneObject().activeSelf() != active) t->sceneObject().SetActive(active);
}

}  // namespace

void TutorialPanel::ButtonRegister() {
  if (auto b = SkipBtn_Btn()) b->onClick.Add(this, &TutorialPanel::OnSkipBtnBtnClick);
}

void TutorialPanel::OnSkipBtnBtnClick() { onSkip.Invoke(); }

Vector2 TutorialPanel::ToLocal(Vector2 screen) const {
  const Vector3 local = transform().InverseTransformPoint(platform::UiScreenToWorld(screen));
  return {local.x, local.y};
}

void TutorialPanel::Place(platform::Transform& piece, Vector2 local) {
  piece.SetLocalPosition({local.x, local.y, 0});
}

void TutorialPanel::SetTip(std::string_view tip, Vector2 local) {
  auto card = Tip_Rec();
  if (!card) return;
  SetActive(card.Get(), true);
  Place(*card, local);
  if (auto label = Text_Tex(); label && label->text != tip) label->text = std::string(tip);
}

Vector2 TutorialPanel::HalfSize() const {
  const auto* rect = dynamic_cast<const platform::RectTransform*>(&transform());
  if (!rect) return {};
  // From the corners as laid out now (the panel stretches over the canvas).
  std::array<Vector3, 4> corners;
  rect->GetWorldCorners(corners);
  const Vector3 a = transform().InverseTransformPoint(corners[0]);
  const Vector3 b = transform().InverseTransformPoint(corners[2]);
  return {std::abs(b.x - a.x) * 0.5f, std::abs(b.y - a.y) * 0.5f};
}

void TutorialPanel::PointAt(Vector2 target, Vector2 size, bool cover, std::string_view tip, Vector2 tipAt) {
  const Vector2 local = ToLocal(target);
  SetTip(tip, tipAt);
  if (_gesture == Gesture::kTap && (local - _from).Length() <= kSamePlace &&
      (size - _size).Length() <= kSamePlace && cover == _cover)
    return;
  _gesture = Gesture::kTap;
  _from = local;
  _size = size;
  _cover = cover;
  _clock = 0;
  ShowTrail(0);
  if (auto hand = Hand_Ima()) SetActive(&hand->transform(), true);
  if (auto halo = Halo_Ima()) {
    SetActive(&halo->transform(), !cover);
    Place(halo->transform(), local);
    if (auto* rect = dynamic_cast<platform::RectTransform*>(&halo->transform())) rect->SetSizeDelta(size);
  }
  OrvoFramework::HoleMaskPanel* mask = OrvoFramework::HoleMaskPanel::Instance();
  auto ring = HoleMask_Rec();
  if (mask && ring) {
    // From no ring at all the cover closes in from the screen's edges until only the hole is
    // left: a ring of 1 - hole / R of the width that closes it. Without a cover: no ring.
    const float radius = ring->size().x * 0.5f;
    const float hole = std::max(size.x, size.y) * 0.5f;
    const float toScale = cover && radius > 0 ? std::clamp(1 - hole / radius, 0.0f, 1.0f) : 0;
    mask->DoScaleFromTo(local, 0, toScale, kHoleOpenSeconds);
  }
  AnimateTap();
}

void TutorialPanel::ShowLine(Vector2 from, Vector2 to, std::string_view tip, Vector2 tipAt) {
  const Vector2 a = ToLocal(from), b = ToLocal(to);
  SetTip(tip, tipAt);
  if (_gesture == Gesture::kLine && (a - _from).Length() <= kSamePlace && (b - _to).Length() <= kSamePlace)
    return;
  _gesture = Gesture::kLine;
  _from = a;
  _to = b;
  _clock = 0;
  if (auto halo = Halo_Ima()) SetActive(&halo->transform(), false);
  if (OrvoFramework::HoleMaskPanel* mask = OrvoFramework::HoleMaskPanel::Instance())
    if (HoleMask_Rec()) mask->DoScaleFromTo(Vector2{}, 0, 0, kHoleOpenSeconds);
  SetActive(Hand_Ima() ? &Hand_Ima()->transform() : nullptr, true);
  AnimateLine();
}

void TutorialPanel::Hide() {
  TutorialPanelProperty::Hide();
  _gesture = Gesture::kNone;
  _resting = false;
  _clock = 0;
  ShowTrail(0);
  if (auto hand = Hand_Ima()) SetActive(&hand->transform(), false);
  if (auto halo = Halo_Ima()) SetActive(&halo->transform(), false);
  if (auto card = Tip_Rec()) SetActive(card.Get(), false);
}

void TutorialPanel::RestHand(bool resting) {
  if (resting == _resting) return;
  _resting = resting;
  if (auto hand = Hand_Ima()) SetActive(&hand->transform(), !resting && _gesture != Gesture::kNone);
  // Back from a rest the stroke starts from its beginning.
  _clock = 0;
  ShowTrail(0);
}

void TutorialPanel::OnFrame() {
  if (_resting) return;
  _clock += platform::Time::deltaTime();
  if (_gesture == Gesture::kTap) AnimateTap();
  if (_gesture == Gesture::kLine) AnimateLine();
}

void TutorialPanel::AnimateTap() {
  // The fingertip comes down onto the target and lifts off, below and right of it so that the
  // control stays in sight; the halo swells as the finger lands.
  const float phase = std::fmod(_clock, kTapPeriod) / kTapPeriod;
  const float lift = 0.5f + 0.5f * std::cos(2 * kPi * phase);  // 1 up, 0 on the target
  if (auto hand = Hand_Ima()) {
    Place(hand->transform(), _from + Vector2{14 + 10 * lift, -14 - kTapLift * lift});
    const float press = 1 - 0.08f * (1 - lift);
    hand->transform().SetLocalScale({press, press, 1});
  }
  if (auto halo = Halo_Ima()) {
    const float swell = 0.92f + 0.2f * (1 - lift);
    halo->transform().SetLocalScale({swell, swell, 1});
  }
}

void TutorialPanel::AnimateLine() {
  const float cycle = kPressSeconds + kDrawSeconds + kRestSeconds;
  const float t = std::fmod(_clock, cycle);
  const float progress = SmoothStep((t - kPressSeconds) / kDrawSeconds);
  const Vector2 at = _from + (_to - _from) * progress;
  if (auto hand = Hand_Ima()) {
    Place(hand->transform(), at);
    // Pressed (a little smaller) while it draws; lifted while it waits to start again.
    const bool pressed = t >= kPressSeconds * 0.5f && t < kPressSeconds + kDrawSeconds;
    const float scale = pressed ? 0.92f : 1.0f;
    hand->transform().SetLocalScale({scale, scale, 1});
  }
  ShowTrail(t < kPressSeconds * 0.5f ? 0 : progress);
}

void TutorialPanel::ShowTrail(float progress) {
  auto trail = Trail_Rec();
  if (!trail) return;
  const size_t dots = trail->childCount();
  for (size_t i = 0; i < dots; ++i) {
    platform::Transform& dot = trail->GetChild(i);
    const float at = dots > 1 ? static_cast<float>(i) / static_cast<float>(dots - 1) : 0;
    const bool shown = _gesture == Gesture::kLine && progress > 0 && at <= progress;
    SetActive(&dot, shown);
    if (shown) Place(dot, _from + (_to - _from) * at);
  }
}
