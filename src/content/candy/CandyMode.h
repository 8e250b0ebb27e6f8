// The candy mode's content: the mode template with the needle, the force bar and the camera
// poses, the four candy templates, the candy buttons of the selection popup and the autopilot.
#pragma once

struct SceneContext;

// Registers "Assets/Prefabs/Mode/Mode1.prefab" and "Assets/Prefabs/CandyMode/<name>.prefab" for
// every candy, fills the selection popup and makes the candy autopilot.
void RegisterCandyModeTemplate(SceneContext& ctx);
