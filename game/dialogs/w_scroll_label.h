#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class Label;
class ScrollView;
}  // namespace engine

// A long text in a fixed rectangle: wrapped to the rectangle's width less 10 and dragged
// vertically. Placed by its lower left corner.
class wScrollLabel : public engine::ColorLayer {
  public:
    wScrollLabel();
    ~wScrollLabel() override;
    // Null when the set-up fails.
    static engine::Ref<wScrollLabel> createScrollLabel(engine::Size size, engine::Color4 color,
                                                       const std::string& text,
                                                       const std::string& fontName, float fontSize);
    bool initScrollLabel(engine::Size size, engine::Color4 color, const std::string& text,
                         const std::string& fontName, float fontSize);
    void setTextColor(engine::Color3 color);

    engine::Label* textLabel() const { return label_; }
    engine::ScrollView* scrollView() const { return scroll_; }

  private:
    engine::Label* label_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
};
