/*
 * Marks its scene object at creation, before a later load could drop it.
 */
#include "framework/core/dont_destroy_behaviour.h"

#include "platform/scene/engine.h"

namespace OrvoFramework {

void DontDestroyBehaviour::OnCreate() { sceneObject().engine().MarkSurviveSceneLoad(sceneObject()); }

}  // namespace OrvoFramework
