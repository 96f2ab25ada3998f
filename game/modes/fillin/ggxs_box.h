#pragma once

#include "game/modes/poem/box.h"

class ggxs_GameLayer;

// One option tile of a fill-in pass: a character on a tile picture that the player taps to
// spell the answer. Selected, it wears a mark and shows its character in white.
class ggxs_Box : public Box {
  public:
    explicit ggxs_Box(const BOX_PARA& para);
    ~ggxs_Box() override;

    void setSelectedState(bool selected, bool animate) override;
    void touched(engine::MenuItem* sender) override;
    using Box::updateDisplayText;
    // The character in its normal colour.
    virtual void updateDisplayText(const char* text);
    // The character in white, as a selected tile shows it.
    void updateDisplayTxtForSelected(const char* text);
    void tiptouched(engine::MenuItem* sender);

  private:
    // The fill-in layer the tile stands on (the parent of its menu), or null off the layer.
    ggxs_GameLayer* fillInLayer() const;
    void showCharacter(const char* text, engine::Color3 color);
};
