// The glass bridge mode's content: the template with the start platform, the panels, the end
// point, the jump controls and the camera poses.
#pragma once

struct SceneContext;

// Registers "Assets/Prefabs/Mode/Mode2.prefab".
void RegisterBridgeModeTemplate(SceneContext& ctx);
