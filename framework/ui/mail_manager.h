#pragma once
// The two unread-mail flags behind the mail badges. Not stored: every start of the application
// begins with both kinds of mail unread. Setting a flag notifies nobody; callers follow it with
// RedDotManager::NotifyAll (see UIEmail).

#include "framework/core/mono_singleton.h"

namespace OrvoFramework {

class MailManager final : public MonoSingleton<MailManager> {
  SL_COMPONENT(MailManager)

 public:
  bool IsSystemRedDot() const { return bSystemRedDot; }
  void SetSystemRedDot(bool bRedDot) { bSystemRedDot = bRedDot; }
  bool IsPlayerRedDot() const { return bPlayerRedDot; }
  void SetPlayerRedDot(bool bRedDot) { bPlayerRedDot = bRedDot; }

 private:
  bool bSystemRedDot = true;
  bool bPlayerRedDot = true;
};

}  // namespace OrvoFramework
