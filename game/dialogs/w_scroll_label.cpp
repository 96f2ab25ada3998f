/*
 * Wraps a text label in a vertical scroll view on a coloured rectangle. The factory makes the
 * layer and runs initScrollLabel, which builds the label first because its wrapped height sets the
 * starting scroll position.
 */
#include "game/dialogs/w_scroll_label.h"

#include "engine/scene/label.h"
#include "engine/scene/scroll_view.h"

wScrollLabel::wScrollLabel() = default;

wScrollLabel::~wScrollLabel() = default;

engine::Ref<wScrollLabel> wScrollLabel::createScrollLabel(engine::Size size, engine::Color4 color,
                                                          const std::string& text,
                                                          const std::string& fontName,
                                                          float fontSize) {
    auto label = engine::make<wScrollLabel>();
    if (!label->initScrollLabel(size, color, text, fontName, fontSize)) return nullptr;
    return label;
}

bool wScrollLabel::initScrollLabel(engine::Size size, engine::Color4 color, const std::string& text,
                                   const std::string& fontName, float fontSize) {
    // The margins take 10 from each dimension, so a size of 10 or less would leave no view.
    if (size.width <= 10 || size.height <= 10) return false;
    setFillColor(color);
    setContentSize(size);

    auto label = engine::Label::create(text, fontName, fontSize, engine::Size{size.width - 10, 0},
                                       engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
    label->setAnchorPoint({0, 0});
    // A 610 x 410 rectangle gives a 600 x 400 view. A text 1000 high then starts at offset -600,
    // and one 100 high at 300, which puts the top of either at the view's top.
    const engine::Size view{size.width - 10, size.height - 10};
    auto scroll = engine::ScrollView::create(view, label);
    scroll->setDirection(engine::ScrollDirection::Vertical);
    // The first line at the top of the view, also for a text shorter than the view.
    scroll->setContentOffset({0, view.height - label->contentSize().height});
    scroll->setPosition(5, 5);
    addChild(scroll, 1);
    label_ = label.get();
    scroll_ = scroll.get();
    return true;
}

void wScrollLabel::setTextColor(engine::Color3 color) {
    // The label is missing if the set-up refused the size or has not run, and the colour is then
    // ignored.
    if (label_) label_->setColor(color);
}
