#pragma once
// Red dots: badges on buttons that tell the player something behind them needs attention.
//
// A badge type (RedDotType) names a condition; a condition object (a RedDotBase) says whether
// it holds now; a badge (RedDotItem, on a widget) lists the types it reflects and shows its
// badge object while any of them holds. RedDotManager knows the condition of each type and the
// badges registered under each. Badges do not poll: code that changes a condition's state
// changes it, then calls NotifyAll with the affected type.
//
//   MailManager::OrvoInstance()->SetSystemRedDot(false);
//   RedDotManager::OrvoInstance()->NotifyAll(RedDotType::Email_UnReadSystem);

#include "framework/core/mono_singleton.h"
#include "platform/core/object.h"
#include "platform/scene/component.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace OrvoFramework {

enum class RedDotType : int32_t { None = 0, Email_UnReadSystem = 1, Email_UnReadPlayer = 2 };

// Context values a caller hands to the conditions, passed through unchanged.
using RedDotArgs = std::span<const std::any>;

// A condition.
class RedDotBase {
 public:
  virtual ~RedDotBase() = default;
  // Whether the condition holds now; the base never holds.
  virtual bool ShowRedDot(RedDotArgs objs) {
    (void)objs;
    return false;
  }
};

// Unread system mail (MailManager's system-mail flag).
class RedDot_EmailUnReadSystem : public RedDotBase {
 public:
  bool ShowRedDot(RedDotArgs objs) override;
};

// Unread player mail (MailManager's player-mail flag).
class RedDot_EmailUnReadPlayer : public RedDotBase {
 public:
  bool ShowRedDot(RedDotArgs objs) override;
};

// A badge: shows `Go_RedDot` while any of `redDotTypes` holds. It registers when it starts
// (and sets its badge object to match, whatever the template held) and unregisters when it is
// destroyed; a badge that is merely inactive stays registered and follows NotifyAll.
class RedDotItem final : public platform::Component {
  SL_COMPONENT(RedDotItem)

 public:
  platform::Ref<platform::SceneObject> Go_RedDot;  // the badge; active means shown
  std::vector<RedDotType> redDotTypes;             // shown when any of these holds

  // Shows or hides the badge object, only when the state changes (or with `bForceRefresh`).
  void SetData(bool bRedDot, bool bForceRefresh = false);
  const std::vector<RedDotType>& GetRedDotTypes() const { return redDotTypes; }

  void OnStart() override;
  void OnDestroy() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  bool bCachedRedDot = false;  // the state last applied
  bool _registered = false;    // with the manager, from the start
};

class RedDotManager final : public MonoSingleton<RedDotManager> {
  SL_COMPONENT(RedDotManager)

 public:
  // Registers `item` under each type, in list order (twice when asked twice).
  void RegisterRedDot(std::span<const RedDotType> redDotTypes, RedDotItem& item);
  // Removes the first occurrence of `item` from the first list (in type order) that holds it;
  // its entries under other types are skipped from then on, once it no longer exists.
  void UnRegisterRedDot(RedDotItem& item);
  // True when the condition of any listed type holds (false for an empty list).
  bool Check(std::span<const RedDotType> redDotTypes, RedDotArgs objs = {});
  // Sets every badge registered under `redDotType` that still exists from a Check over the
  // badge's own whole type list.
  void NotifyAll(RedDotType redDotType, RedDotArgs objs = {});

 protected:
  // Gives the two mail types their conditions; None has none.
  void Init() override;

 private:
  void RegisterRedDot(RedDotType redDotType, RedDotItem& item);
  // False for a type without a condition.
  bool Check(RedDotType redDotType, RedDotArgs objs);

  std::map<RedDotType, std::unique_ptr<RedDotBase>> RedDotConditionDict;
  std::map<RedDotType, std::vector<platform::Ref<RedDotItem>>> RedDotObjDict;
};

}  // namespace OrvoFramework
