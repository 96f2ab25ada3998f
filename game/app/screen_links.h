#pragma once

#include "engine/core/ref.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

// Moving between screens. There is no scene stack: every move builds the target screen anew in
// a new scene.

// A new plain scene holding `layer` (nothing is added for a null layer: a screen whose set-up
// failed leaves the scene empty).
engine::Ref<engine::Scene> g_sceneWithLayer(const engine::Ref<engine::Node>& layer);
// Replaces the running scene through a fade (0.5 s unless given); a null scene changes nothing.
void g_fadeToScene(const engine::Ref<engine::Scene>& scene, float seconds = 0.5f);
// Both at once: a new scene with the layer, faded in.
void g_fadeToLayer(const engine::Ref<engine::Node>& layer, float seconds = 0.5f);

// The screens the selection screens lead to. Each returns null, after a log line, while its
// screen is not part of the build.
// The poem list of grade 1 to 4.
engine::Ref<engine::Scene> g_createPoemListScene(int grade);
// The level map of mode 2 (fill-in), 3 (quiz) or 4 (riddle).
engine::Ref<engine::Scene> g_createLevelMapScene(int mode);
