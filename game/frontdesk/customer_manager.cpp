/*
 * Brings pooled customers to the desk, keeps them queued and sends them back to their pools.
 * OnStart fills the queue with one customer placed at the desk and one walking in; after that the
 * front-desk hand-over calls EnterOnPeople and PeopleLeave, and CustomerAdvance closes the gap
 * once the result panel hides. A customer's index in customerList decides its place, counted back
 * from the end of enterPathList, so the list must change before the queue moves. Tween callbacks
 * hold references and test them again, since a walk ends long after the call that began it.
 */
#include "game/frontdesk/customer_manager.h"

#include "framework/pool/object_pool_manager.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"

using OrvoFramework::ObjectPoolManager;
using platform::Ref;
using platform::Transform;
using platform::Vector3;

void CustomerManager::VisitFields(platform::FieldVisitor& v) {
  v("initPos", initPos);
  v("enterPathList", enterPathList);
  v("leavePathList", leavePathList);
  v("customIndex", customIndex);
}

std::string CustomerManager::TemplatePath(int index) { return "Customer/Customer" + std::to_string(index); }

// Both tests are needed: a customer further back may stand still, and one arriving may already be
// within 0.001 units while its walk state is still on.
const Customer* CustomerManager::CustomerAtDesk() const {
  if (customerList.empty() || !customerList.front() || enterPathList.empty() || !enterPathList.back())
    return nullptr;
  const Customer* first = customerList.front().Get();
  constexpr float kAtPlace = 1e-3f;  // world units
  const bool there = (first->transform().position() - enterPathList.back()->position()).Length() < kAtPlace;
  return there && !first->moveing() ? first : nullptr;
}

// Starting at 9 makes the first customer template 9; the counter then stands at 10, wraps to 1,
// and the walking customer is template 1.
void CustomerManager::OnStart() {
  customIndex = kTemplateCount;
  EnterOnPeople(false);
  EnterOnPeople(true);
}

std::vector<Vector3> CustomerManager::WorldPath(const std::vector<Ref<Transform>>& list, size_t count) {
  std::vector<Vector3> path;
  path.reserve(count);
  for (size_t i = 0; i < count && i < list.size(); ++i)
    if (list[i]) path.push_back(list[i]->position());
  return path;
}

void CustomerManager::EnterOnPeople(bool isMove) {
  if (customIndex > kTemplateCount) customIndex = 1;
  const int t = customIndex++;

  ObjectPoolManager* pools = ObjectPoolManager::OrvoInstance();
  const Vector3 start = initPos ? initPos->position() : Vector3::Zero();
  Transform* spawned =
      pools ? pools->Spawn(TemplatePath(t), start, platform::Quaternion::Identity(), &transform()) : nullptr;
  Customer* customer = spawned ? spawned->sceneObject().GetComponent<Customer>() : nullptr;
  if (!customer) {
    platform::log::Error("CustomerManager: no customer from " + TemplatePath(t));
    return;
  }

  // The path ends at the first free place; a queue longer than the path has no place left.
  const size_t waiting = customerList.size();
  // Counted before this customer joins the list. With 4 waypoints and 1 waiting, places is 3 and
  // the path ends at index 2, right behind the desk at index 3.
  const size_t places = enterPathList.size() > waiting ? enterPathList.size() - waiting : 0;
  std::vector<Vector3> path = WorldPath(enterPathList, places);
  customerList.emplace_back(customer);

  if (isMove) {
    customer->Move(true);
    platform::PathOptions options;
    options.type = platform::PathType::kCatmullRom;
    options.resolution = kPathResolution;
    options.faceAlongPath = true;
    options.lookAhead = -1;
    Ref<Customer> walker(customer);
    platform::tween::Path(*spawned, path, kEnterSeconds, options)
        .SetEase(platform::Ease::kLinear)
        .OnComplete([walker] {
          if (walker) walker->Move(false);
        });
  } else {
    spawned->SetLocalEulerAngles({0, 180, 0});
    if (!path.empty()) spawned->SetPosition(path.back());
    customer->Move(false);
    customer->ShowNeed();
  }
}

// The leaver drops out of the list at once while its walk goes on, so the next in line is index 0
// from here on; the captured reference brings it back to its pool when the walk ends.
void CustomerManager::PeopleLeave() {
  if (customerList.empty()) return;
  Ref<Customer> leaver = customerList.front();
  if (leaver) {
    const std::vector<Vector3> path = WorldPath(leavePathList, leavePathList.size());
    platform::PathOptions options;
    options.type = platform::PathType::kLinear;
    options.resolution = kPathResolution;
    options.faceAlongPath = true;
    options.lookAhead = -1;
    platform::tween::Path(leaver->transform(), path, kLeaveSeconds, options)
        .SetEase(platform::Ease::kLinear)
        .OnComplete([leaver] {
          if (!leaver) return;
          if (ObjectPoolManager* pools = ObjectPoolManager::OrvoInstance())
            pools->DeSpawn(leaver->sceneObject());
        });
    leaver->Move(true);
  }
  customerList.erase(customerList.begin());
}

void CustomerManager::CustomerAdvance() {
  const size_t places = enterPathList.size();
  for (size_t j = 0; j < customerList.size() && j < places; ++j) {
    Ref<Customer> customer = customerList[j];
    if (!customer || customer->moveing()) continue;
    // With 4 waypoints, index 0 goes to waypoint 3 and index 1 to waypoint 2. A customer that
    // walked in as third stopped at waypoint 1, so it moves up exactly one.
    const Ref<Transform>& place = enterPathList[places - 1 - j];
    if (!place) continue;
    customer->Move(true);
    Ref<CustomerManager> self(this);
    platform::tween::Move(customer->transform(), place->position(), kAdvanceSeconds)
        .SetEase(platform::Ease::kLinear)
        .OnComplete([self, customer, j] {
          if (j == 0 && self && !self->customerList.empty() && self->customerList.front())
            self->customerList.front()->ShowNeed();
          if (customer) customer->Move(false);
        });
  }
}
