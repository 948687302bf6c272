#pragma once
// The queue in front of the desk. Customers are taken from their pools at `initPos`, walk along
// `enterPathList` to the first free place (the last waypoint is the desk, the one before it the
// first place in the queue, and so on) and leave along `leavePathList`. `customerList[0]` is the
// customer at the desk.

#include "game/frontdesk/customer.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

#include <string>
#include <vector>

namespace platform {
class Transform;
}

class CustomerManager final : public platform::Component {
  SL_COMPONENT(CustomerManager)

 public:
  static constexpr int kTemplateCount = 9;        // "Customer/Customer1".."9"
  static constexpr float kEnterSeconds = 2.0f;    // the walk in along the enter path
  static constexpr float kLeaveSeconds = 4.0f;    // the walk out along the leave path
  static constexpr float kAdvanceSeconds = 0.5f;  // one place forward in the queue
  static constexpr int kPathResolution = 10;

  platform::Ref<platform::Transform> initPos;                     // spawn point; set in the scene
  std::vector<platform::Ref<platform::Transform>> enterPathList;  // set in the scene
  std::vector<platform::Ref<platform::Transform>> leavePathList;  // set in the scene
  std::vector<platform::Ref<Customer>> customerList;              // the queue, index 0 at the desk
  int customIndex = 0;  // template number of the next customer (1 to 9)

  // Brings the next customer in: walking to the first free place (isMove), or placed there at
  // once, facing the viewer, with its order shown.
  void EnterOnPeople(bool isMove);
  // Sends the customer at the desk out along the leave path; it returns to its pool at the end.
  void PeopleLeave();
  // Moves every customer that is not walking one place forward; the one reaching the desk shows
  // its order.
  void CustomerAdvance();

  // The first customer of the queue once it stands at the desk (not while it walks there or
  // waits further back), or nullptr.
  const Customer* CustomerAtDesk() const;

  // Template resource path of customer number `index`.
  static std::string TemplatePath(int index);

  void OnStart() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  // World positions of the first `count` waypoints of `list`.
  static std::vector<platform::Vector3> WorldPath(const std::vector<platform::Ref<platform::Transform>>& list,
                                                  size_t count);
};
