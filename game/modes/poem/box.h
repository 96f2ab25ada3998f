#pragma once

#include <string>

#include "engine/scene/menu_item.h"
#include "engine/scene/sprite.h"

class GameLayer;
class QiPan;

// How a tile is built: its character and its own cell.
struct BOX_PARA {
    // One UTF-8 character of up to 3 bytes and a NUL.
    char zi[4] = {};
    int col = 0;
    int row = 0;
};

enum BOX_TYPE {
    BOX_TYPE_ZI = 0,        // a character: movable, on a background picture
    BOX_TYPE_BIAODIAN = 1,  // a punctuation mark: never moves, never reacts, always in place
};

enum BOX_STATE {
    BOX_STATE_NORMAL = 0,  // not yet known to be in place
    BOX_STATE_OK = 1,      // in place; fixed for the rest of the pass
    BOX_STATE_SHIZI = 2,   // cross special: sweeps its row and its column
    BOX_STATE_SHUZI = 3,   // column special
    BOX_STATE_YIZI = 4,    // row special
};

// One character tile of the puzzle board: a tappable item that shows its character, knows the
// cell it stands in, and turns a correct placement into sounds, praise and sweeps.
class Box : public engine::MenuItemSprite {
  public:
    // Children by tag.
    static constexpr int kBackgroundTag = 88;
    static constexpr int kCharLabelTag = 111;
    static constexpr int kSelectionMarkTag = 1112;

    Box(const BOX_PARA& para, BOX_TYPE type);
    ~Box() override;

    // Puzzle tile: the frame "kongNormal.png" as its image, the frame `picName` behind the
    // character. The three texts are not used.
    bool initWithPicName(const char* picName, const char* a, const char* b, const char* c);
    // Fill-in tile: the same from picture files.
    bool initWithPicName(const char* picName);

    virtual BOX_TYPE getType();
    // Rebuilds the character label from `text`; the other three texts are not used.
    virtual void updateDisplayText(const char* text, const char* a, const char* b, const char* c);
    virtual void setSelectedState(bool selected, bool withEffect);
    virtual void setCharVisiable(bool visible);
    virtual void touched(engine::MenuItem* sender);

    void setState(BOX_STATE newState);
    // In-place test during play, with its sound, praise and, for a special tile, its sweep.
    int checkInPan(QiPan& board);
    // In-place test at the deal: fixes silently, sweeps nothing.
    int checkInPanForInit(QiPan& board, bool& changed);

    char zi[4] = {};
    int col = 0;
    int row = 0;
    bool bSelected = false;
    BOX_TYPE type = BOX_TYPE_ZI;
    BOX_STATE state = BOX_STATE_NORMAL;
    int savedZOrder = 0;

  protected:
    // Puzzle tiles take their pictures from the sheet's frames, fill-in tiles from files. (Not
    // a pointer to the sprite's factory: a function type formed here, before Ref<Sprite> is
    // complete, is lowered without its return value in WebAssembly, and a call through it
    // traps.)
    enum class PictureSource { SheetFrame, File };
    void initPictures(PictureSource source, const char* imageName, const char* picName);
    // "row0.mp3" to "row5.mp3", drawn from the game's generator: the sound of a tapped tile.
    static std::string rowSound();

    // The play layer a tile belongs to: the parent of its menu. Null off the board.
    GameLayer* playLayer() const;
    engine::Node* background() const { return getChildByTag(kBackgroundTag); }
    // The ring "focus.png" that widens from the tile and is gone in 0.4 s, the mark of a tap;
    // drawn on `layer`, the play layer, above the board.
    void playFocusRing(engine::Node* layer) const;
};
