// The light mode's scene content: the referee doll with its lamps, calls, warning and scanner,
// the crowd with its animators, the finish and starting lines, and the course template.
#pragma once

struct SceneContext;

// Builds the scene-resident part of the light mode and fills the context's pointers.
void BuildLightScene(SceneContext& ctx);
// Registers "Assets/Prefabs/Mode/Mode0.prefab": the course along +z and its camera pose.
void RegisterLightModeTemplate(SceneContext& ctx);
