#pragma once

#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class MenuItem;
class MenuItemImage;
}  // namespace engine

// The title screen: the number of poems finished, Start (to the mode selection), a rating
// button that opens the store page, and the music switch. It keeps no state of its own; the
// music flag is global, and coming on screen brings the music and the switch in line with it.
class StartLayer : public engine::Layer {
  public:
    // Positions in the design space.
    static constexpr float kStartX = 360, kStartY = 500;
    static constexpr float kRatingX = 430, kRatingY = 300;
    static constexpr float kMusicX = 290, kMusicY = 300;

    // Null when the layer cannot be built.
    static engine::Ref<StartLayer> create();
    bool init();

    void onEnter() override;

    void StartGame(engine::MenuItem* sender);
    void marketClick(engine::MenuItem* sender);
    void ChangeBgMusicState(engine::MenuItem* sender);
    void updateBgMusicState();

    engine::MenuItemImage* musicButton() const { return m_musicItem; }

  private:
    // Owned by its menu, a child of this layer.
    engine::MenuItemImage* m_musicItem = nullptr;
};

// Poems finished over all grades: the playable poems of each grade beyond the first one.
int g_finishedPoemCount();
