/*
 * Decides whether mail badges are shown and pushes the answer to them. A starting badge puts a
 * handle to itself in the manager's list for each of its types and takes its first state from
 * Check. Later, NotifyAll walks the list of one type and passes each badge a fresh Check result
 * through SetData. The conditions read MailManager's flags at that moment, so a flag has to be
 * changed before its type is notified.
 */
#include "framework/ui/red_dot.h"

#include "framework/ui/mail_manager.h"
#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace OrvoFramework {

bool RedDot_EmailUnReadSystem::ShowRedDot(RedDotArgs) {
  MailManager* mail = MailManager::OrvoInstance();
  return mail && mail->IsSystemRedDot();
}

bool RedDot_EmailUnReadPlayer::ShowRedDot(RedDotArgs) {
  MailManager* mail = MailManager::OrvoInstance();
  return mail && mail->IsPlayerRedDot();
}

// ---- RedDotItem ----

void RedDotItem::SetData(bool bRedDot, bool bForceRefresh) {
  if (!bForceRefresh && bRedDot == bCachedRedDot) return;
  if (Go_RedDot) Go_RedDot->SetActive(bRedDot);
  bCachedRedDot = bRedDot;
}

void RedDotItem::OnStart() {
  RedDotManager* manager = RedDotManager::OrvoInstance();
  if (!manager) return;
  manager->RegisterRedDot(redDotTypes, *this);
  _registered = true;
  // Forced because bCachedRedDot starts false: if Check gives false, an unforced call would return
  // early and leave a badge object that the template holds active on screen.
  SetData(manager->Check(redDotTypes), true);
}

void RedDotItem::OnDestroy() {
  // A badge that never started is in no list; and a manager gone before it (shutdown) is not
  // made again.
  if (!_registered) return;
  if (RedDotManager* manager = RedDotManager::OrvoInstance()) manager->UnRegisterRedDot(*this);
}

void RedDotItem::VisitFields(platform::FieldVisitor& v) {
  v("Go_RedDot", Go_RedDot);
  v("redDotTypes", redDotTypes);
}

// ---- RedDotManager ----

void RedDotManager::Init() {
  RedDotConditionDict.clear();
  RedDotConditionDict[RedDotType::Email_UnReadSystem] = std::make_unique<RedDot_EmailUnReadSystem>();
  RedDotConditionDict[RedDotType::Email_UnReadPlayer] = std::make_unique<RedDot_EmailUnReadPlayer>();
}

void RedDotManager::RegisterRedDot(std::span<const RedDotType> redDotTypes, RedDotItem& item) {
  for (RedDotType type : redDotTypes) RegisterRedDot(type, item);
}

void RedDotManager::RegisterRedDot(RedDotType redDotType, RedDotItem& item) {
  RedDotObjDict[redDotType].emplace_back(item);
}

void RedDotManager::UnRegisterRedDot(RedDotItem& item) {
  const platform::Ref<RedDotItem> handle(item);
  for (auto& [type, items] : RedDotObjDict) {
    auto it = std::find(items.begin(), items.end(), handle);
    if (it != items.end()) {
      items.erase(it);
      return;
    }
  }
}

bool RedDotManager::Check(std::span<const RedDotType> redDotTypes, RedDotArgs objs) {
  return std::any_of(redDotTypes.begin(), redDotTypes.end(),
                     [&](RedDotType type) { return Check(type, objs); });
}

bool RedDotManager::Check(RedDotType redDotType, RedDotArgs objs) {
  // Uses find, since operator[] would insert a null condition for a type such as None and the call
  // through it would crash.
  auto it = RedDotConditionDict.find(redDotType);
  return it != RedDotConditionDict.end() && it->second->ShowRedDot(objs);
}

void RedDotManager::NotifyAll(RedDotType redDotType, RedDotArgs objs) {
  // The map iterator stays valid even if a badge registers under a new type during the loop, as
  // std::map insertion does not move its nodes.
  auto found = RedDotObjDict.find(redDotType);
  if (found == RedDotObjDict.end()) return;
  // By position: a badge's SetData may register or unregister badges (the list may move).
  for (size_t i = 0; i < found->second.size(); ++i) {
    RedDotItem* item = found->second[i].Get();
    // Checks the badge's whole list, not just redDotType: a badge with both mail types stays shown
    // after system mail is read while player mail is still unread.
    if (item) item->SetData(Check(item->GetRedDotTypes(), objs), false);
  }
}

}  // namespace OrvoFramework
