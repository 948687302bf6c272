/*
 * Turns a press on a mail button into a cleared flag and a badge update. The flag is cleared first
 * because NotifyAll reads it again through the type's condition; the other way round the badge
 * would stay lit.
 */
#include "framework/ui/ui_email.h"

#include "framework/ui/mail_manager.h"
#include "framework/ui/red_dot.h"
#include "platform/scene/fields.h"
#include "platform/ui/button.h"

namespace OrvoFramework {
namespace {

void Notify(RedDotType type) {
  // Without a manager there is nothing to update.
  if (RedDotManager* manager = RedDotManager::OrvoInstance()) manager->NotifyAll(type);
}

}  // namespace

void UIEmail::OnClickEmailSystem() {
  if (MailManager* mail = MailManager::OrvoInstance()) mail->SetSystemRedDot(false);
  Notify(RedDotType::Email_UnReadSystem);
}

void UIEmail::OnClickEmailPlayer() {
  if (MailManager* mail = MailManager::OrvoInstance()) mail->SetPlayerRedDot(false);
  Notify(RedDotType::Email_UnReadPlayer);
}

void UIEmail::OnStart() {
  // A button left unassigned is skipped, and the other one still gets its handler.
  if (Button_EmailSystem) Button_EmailSystem->onClick.Add(this, &UIEmail::OnClickEmailSystem);
  if (Button_EmailPlayer) Button_EmailPlayer->onClick.Add(this, &UIEmail::OnClickEmailPlayer);
}

void UIEmail::VisitFields(platform::FieldVisitor& v) {
  v("Button_EmailSystem", Button_EmailSystem);
  v("Button_EmailPlayer", Button_EmailPlayer);
}

}  // namespace OrvoFramework
