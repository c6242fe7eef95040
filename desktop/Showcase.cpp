/*
 * Paints its pictures into memory, cuts sprites out of them and arranges them in one scene of
 * endlessly repeating actions, with no input needed to see them move. runShowcase sets the design
 * resolution first, because every position is in those units, then makes the sheet and passes it
 * to the add functions, which each fill one area of the scene. The rectangles they cut must match
 * the places where makeSheet paints. The scene is run last, when it is complete.
 */
#include "Showcase.h"

#include "actions/Actions.h"
#include "actions/Animate.h"
#include "actions/ProgressActions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "media/Animation.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/ClippingRectNode.h"
#include "nodes/Label.h"
#include "nodes/Menu.h"
#include "nodes/MenuItemImage.h"
#include "nodes/ParallaxNode.h"
#include "nodes/ParticleFire.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "system/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sw {

namespace {

// The showcase draws its own pictures, so it runs without any content on disk.
class Canvas {
public:
    // Starts fully transparent, with four bytes a pixel in red, green, blue, alpha order, row
    // after row. Widening to size_t first keeps the product out of int arithmetic.
    Canvas(int w, int h) {
        _image.width = w;
        _image.height = h;
        _image.pixels.assign(std::size_t(w) * h * 4, 0);
    }

    // Lays a colour over the pixel with straight (not premultiplied) alpha. Coverage scales the
    // colour's alpha and is how shapes get soft edges. Points outside the image are ignored, so
    // shapes may run over its border, but nothing stops them from running into a neighbouring
    // picture on the sheet.
    void blend(int x, int y, Color4B c, float coverage = 1) {
        if (x < 0 || y < 0 || x >= _image.width || y >= _image.height || coverage <= 0) {
            return;
        }
        uint8_t* p = &_image.pixels[(std::size_t(y) * _image.width + x) * 4];
        float a = c.a / 255.0f * std::min(1.0f, coverage);
        float inv = 1 - a;
        float outA = a + p[3] / 255.0f * inv;
        auto mix = [&](uint8_t src, uint8_t dst) {
            if (outA <= 0) {
                return uint8_t(0);
            }
            // Dividing by the resulting alpha keeps the colour at full strength: white at half
            // coverage on an empty pixel gives 255 * 0.5 / 0.5 = 255, with the alpha stored as
            // 128.
            return uint8_t(std::lround((src * a + dst * (p[3] / 255.0f) * inv) / outA));
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        // Alpha is written last because mix still reads the old value from p[3] for each colour
        // channel.
        p[3] = uint8_t(std::lround(outA * 255));
    }

    void rect(int x0, int y0, int w, int h, Color4B c) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                blend(x, y, c);
            }
        }
    }

    // Anti-aliased disc with an optional dark outline, centre and radius in pixels.
    void disc(float cx, float cy, float r, Color4B fill, Color4B outline = {0, 0, 0, 0}, float width = 0) {
        // The box is two pixels larger than the radius on each side, so that it holds the whole
        // soft edge.
        for (int y = int(cy - r - 2); y <= int(cy + r + 2); ++y) {
            for (int x = int(cx - r - 2); x <= int(cx + r + 2); ++x) {
                // Distance is measured from the middle of the pixel, hence the half. Coverage then
                // falls from 1 to 0 over one pixel around the rim: 1 at r - 0.5, one half at r, 0
                // at r + 0.5.
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                float inside = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
                // The outline lies inside the radius, so it doesn't make the disc larger: with r
                // 30 and width 3, pixels more than 27 from the centre take the outline colour.
                // Only the outer rim is softened; the line between outline and fill is hard.
                if (width > 0 && d > r - width) {
                    blend(x, y, outline, inside);
                } else {
                    blend(x, y, fill, inside);
                }
            }
        }
    }

    // Soft radial dot for particles.
    void glow(float cx, float cy, float r) {
        for (int y = int(cy - r); y <= int(cy + r); ++y) {
            for (int x = int(cx - r); x <= int(cx + r); ++x) {
                // Distance as a share of the radius, which must not be 0. Alpha falls with the
                // square of what is left, so halfway out it is 255 * 0.25, stored as 63.
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
                if (d < 1) {
                    blend(x, y, {255, 255, 255, uint8_t(255 * (1 - d) * (1 - d))});
                }
            }
        }
    }

    Texture* texture(const std::string& name) { return Texture::createWithImage(_image, name); }

private:
    Image _image;
};

// These colours are all opaque, so rect replaces what lies under it and the order of drawing
// decides what shows.
constexpr Color4B kOutline{40, 28, 20, 255};
constexpr Color4B kStone{150, 138, 120, 255};
constexpr Color4B kStoneDark{108, 98, 86, 255};
constexpr Color4B kBrass{214, 168, 72, 255};
constexpr Color4B kBrassLight{246, 210, 120, 255};
constexpr Color4B kGrey{120, 120, 120, 255};
constexpr Color4B kEnergy{90, 200, 255, 255};

// One generated sheet: regions of a single texture, so the sprites share one batch.
struct Sheet {
    // A plain pointer that holds no reference of its own. makeSheet autoreleases the texture, so
    // use a Sheet while building the scene and don't keep it.
    Texture* texture = nullptr;
    SpriteFrame* frame(const Rect& r) const { return SpriteFrame::create(texture, r); }
};

Sheet makeSheet() {
    Canvas c(512, 256);
    // 0..63: a round watch tower seen from above.
    c.disc(32, 32, 30, kStone, kOutline, 3);
    c.disc(32, 32, 20, kStoneDark, kOutline, 2);
    c.disc(32, 32, 9, kBrass, kOutline, 2);
    // 64..127: a brass gear-gem.
    for (int i = 0; i < 8; ++i) {
        // Eight teeth, 45 degrees apart: i = 2 puts one at (96, 54). They reach 22 + 7 = 29 pixels
        // from the centre, which stays inside the 64-pixel cell. The larger disc drawn next covers
        // their inner halves.
        float a = float(i) * 3.14159265f / 4;
        c.disc(96 + 22 * std::cos(a), 32 + 22 * std::sin(a), 7, kBrass, kOutline, 2);
    }
    c.disc(96, 32, 20, kBrass, kOutline, 3);
    c.disc(96, 32, 8, kEnergy, kOutline, 2);
    // 128..191: a white disc for tints.
    c.disc(160, 32, 28, {255, 255, 255, 255}, kOutline, 3);
    // 192..255: particle glow.
    c.glow(224, 32, 30);
    // 256..319: a banner pointing right, so a flip shows.
    for (int y = 6; y < 58; ++y) {
        // The row length peaks at 58 on row 32, where it ends exactly at the cell's edge, and
        // shrinks by 2 for each row away from it, down to 6 on row 6. The coloured part is inset
        // by 3 at both ends.
        int reach = 58 - std::abs(y - 32) * 2;
        c.rect(262, y, reach, 1, kOutline);
        if (y > 9 && y < 55) {
            c.rect(265, y, std::max(0, reach - 6), 1, kEnergy);
        }
    }
    // Buttons 200×64 in three states at y 64, 128, 192.
    auto button = [&](int y, Color4B face, Color4B light) {
        // Only 60 of the 64 rows are painted, and buttonImage cuts the same 60, so the gap keeps
        // neighbouring states apart.
        c.rect(0, y, 200, 60, kOutline);
        c.rect(3, y + 3, 194, 54, face);
        c.rect(3, y + 3, 194, 10, light);
    };
    button(64, kBrass, kBrassLight);
    button(128, {250, 220, 150, 255}, {255, 240, 200, 255});
    button(192, kGrey, {150, 150, 150, 255});
    // Bars 300×24: frame at y 64, fill at y 96, at x 208.
    c.rect(208, 64, 300, 24, kOutline);
    c.rect(211, 67, 294, 18, {60, 50, 40, 255});
    c.rect(208, 96, 300, 24, {110, 220, 120, 255});
    c.rect(208, 96, 300, 6, {170, 255, 170, 255});
    // Stripes for the clipping demo, 256×96 at (208, 128).
    for (int x = 0; x < 256; ++x) {
        // Bands 16 pixels wide, starting with brass: x 0 to 15 is brass, 16 to 31 stone, and so on
        // for 16 bands.
        Color4B col = (x / 16) % 2 ? kStone : kBrass;
        c.rect(208 + x, 128, 1, 96, col);
    }
    Sheet sheet;
    sheet.texture = c.texture("showcase-sheet");
    sheet.texture->autorelease();
    return sheet;
}

// The fire takes a whole texture, not a region of one, so its dot can't come from the shared
// sheet.
Texture* makeGlow() {
    Canvas c(32, 32);
    c.glow(16, 16, 16);
    Texture* t = c.texture("showcase-glow");
    t->autorelease();
    return t;
}

Texture* makeSky(int height) {
    Canvas c(2, height);
    for (int y = 0; y < height; ++y) {
        // Runs from 0 on the first row to 1 on the last, so the height must be at least 2. The
        // colour goes from (40, 44, 80) to (220, 134, 100). Two columns are enough because the
        // colour doesn't change across a row; the caller stretches the picture.
        float t = float(y) / float(height - 1);
        Color4B col(uint8_t(40 + 180 * t), uint8_t(44 + 90 * t), uint8_t(80 + 20 * t), 255);
        c.rect(0, y, 2, 1, col);
    }
    Texture* t = c.texture("showcase-sky");
    t->autorelease();
    return t;
}

// The label comes back without a parent; the caller has to add it to the scene.
Label* caption(const std::string& text, const Point& at, float size = 18) {
    Label* label = Label::createWithSystemFont(text, "Arial", size);
    label->setPosition(at);
    label->setColor(Color3B(255, 240, 210));
    return label;
}

void addSprites(Scene* scene, const Sheet& sheet) {
    const float y = 560;
    Sprite* tower = Sprite::createWithSpriteFrame(sheet.frame(Rect(0, 0, 64, 64)));
    tower->setPosition(120, y);
    // The second step returns to the starting scale of 1, so the repeat has no visible jump. The
    // other loops here close in the same way.
    tower->runAction(
        RepeatForever::create(Sequence::create({EaseInOut::create(ScaleTo::create(0.8f, 1.3f), 2),
                                                EaseInOut::create(ScaleTo::create(0.8f, 1.0f), 2)})));
    scene->addChild(tower);

    Sprite* gear = Sprite::createWithSpriteFrame(sheet.frame(Rect(64, 0, 64, 64)));
    gear->setPosition(240, y);
    gear->runAction(RepeatForever::create(RotateBy::create(3, 360)));
    scene->addChild(gear);

    Sprite* tinted = Sprite::createWithSpriteFrame(sheet.frame(Rect(128, 0, 64, 64)));
    tinted->setPosition(360, y);
    // The disc is white so that each tint shows as its own colour. The last step goes back to
    // white, which means no tint.
    tinted->runAction(RepeatForever::create(
        Sequence::create({TintTo::create(1, 255, 90, 60), TintTo::create(1, 90, 200, 255),
                          TintTo::create(1, 255, 255, 255)})));
    scene->addChild(tinted);

    Sprite* jumper = Sprite::createWithSpriteFrame(sheet.frame(Rect(0, 0, 64, 64)));
    jumper->setPosition(480, y);
    jumper->setScale(0.7f);
    // Two hops of height 40 with no net movement, so the sprite doesn't drift however often this
    // repeats.
    jumper->runAction(RepeatForever::create(JumpBy::create(1.2f, Point(0, 0), 40, 2)));
    scene->addChild(jumper);

    Sprite* fader = Sprite::createWithSpriteFrame(sheet.frame(Rect(64, 0, 64, 64)));
    fader->setPosition(600, y);
    fader->runAction(
        RepeatForever::create(Sequence::create({FadeTo::create(1, 40), FadeTo::create(1, 255)})));
    scene->addChild(fader);

    // A parent that fades with cascading opacity carries its child along.
    Sprite* parent = Sprite::createWithSpriteFrame(sheet.frame(Rect(0, 0, 64, 64)));
    parent->setPosition(720, y);
    parent->setCascadeOpacityEnabled(true);
    Sprite* child = Sprite::createWithSpriteFrame(sheet.frame(Rect(64, 0, 64, 64)));
    child->setScale(0.5f);
    // In the parent's own coordinates, where (64, 64) is the upper right corner of its 64-pixel
    // picture.
    child->setPosition(64, 64);
    parent->addChild(child);
    parent->runAction(
        RepeatForever::create(Sequence::create({FadeTo::create(1.5f, 60), FadeTo::create(1.5f, 255)})));
    scene->addChild(parent);

    // Additive glow.
    Sprite* glow = Sprite::createWithSpriteFrame(sheet.frame(Rect(192, 0, 64, 64)));
    glow->setPosition(840, y);
    glow->setScale(1.6f);
    glow->setColor(Color3B(120, 200, 255));
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    scene->addChild(glow);

    // A flipped, anchored sprite that walks back and forth.
    Sprite* walker = Sprite::createWithSpriteFrame(sheet.frame(Rect(256, 0, 64, 64)));
    walker->setAnchorPoint(Point(0, 0));
    // The anchor is the lower left corner, so half the picture's height is taken off to centre it
    // on the row. It covers x 900 to 1124 during the walk and stays clear of the animated sprite,
    // whose left edge is at 1148.
    walker->setPosition(900, y - 32);
    // Each flip sits between two moves, so the banner turns at the ends of its path. The casts
    // hold because the action runs on a Sprite.
    walker->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.5f, Point(160, 0)),
                          CallFuncN::create([](Node* n) { static_cast<Sprite*>(n)->setFlippedX(true); }),
                          MoveBy::create(1.5f, Point(-160, 0)),
                          CallFuncN::create([](Node* n) { static_cast<Sprite*>(n)->setFlippedX(false); })})));
    scene->addChild(walker);

    // Frame animation over the sheet's round pictures.
    std::vector<SpriteFrame*> frames = {sheet.frame(Rect(0, 0, 64, 64)), sheet.frame(Rect(64, 0, 64, 64)),
                                        sheet.frame(Rect(128, 0, 64, 64))};
    Sprite* animated = Sprite::createWithSpriteFrame(frames[0]);
    animated->setPosition(1180, y);
    // Three frames at 0.4 seconds make a cycle of 1.2 seconds.
    animated->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.4f))));
    scene->addChild(animated);

    scene->addChild(caption("sprites: scale, rotate, tint, jump, fade, cascade, additive, flip, frames",
                            Point(683, y - 70)));
}

void addLabels(Scene* scene, float width) {
    const float y = 430;
    // The game's bitmap font when the content pack is present.
    const char* fnt = "fonts/whitefont1.fnt";
    // A missing font is an expected case, since the showcase can run without the content pack: it
    // is logged and the other labels are still built.
    if (FileUtils::instance().isFileExist(fnt)) {
        if (Label* bitmap = Label::createWithBMFont(fnt, "Bitmap font 1234 @&\\")) {
            bitmap->setPosition(width * 0.2f, y - 40);
            scene->addChild(bitmap);
        }
    } else {
        log("showcase: %s is not in the resource root; the bitmap-font label is left out", fnt);
    }
    TTFConfig ttf;
    // An absolute path to a system font, which may not be installed. If no label can be made from
    // it, this one is left out.
    ttf.fontFilePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    ttf.fontSize = 34;
    if (Label* tt = Label::createWithTTF(ttf, "TrueType: Stonewatch")) {
        tt->setPosition(width * 0.5f, y + 20);
        tt->setColor(Color3B(246, 210, 120));
        scene->addChild(tt);
    }
    Label* wrapped = Label::createWithSystemFont(
        "System font, centred and wrapped at 300 points: the watch holds the pass.", "Arial", 22,
        TextHAlignment::Center, 300);
    wrapped->setPosition(width * 0.8f, y);
    scene->addChild(wrapped);
}

// States 0, 1 and 2 are normal, selected and disabled, cut at y 64, 128 and 192 to match
// makeSheet.
Sprite* buttonImage(const Sheet& sheet, int state) {
    return Sprite::createWithSpriteFrame(sheet.frame(Rect(0, 64 + 64 * float(state), 200, 60)));
}

void addMenu(Scene* scene, const Sheet& sheet, Label* status) {
    Menu* menu = Menu::create();
    // With the menu at the origin, item positions are the same as scene positions.
    menu->setPosition(0, 0);
    const char* names[] = {"normal", "selected", "disabled"};
    for (int i = 0; i < 3; ++i) {
        // Every item gets three new sprites, as a node can have only one parent. The callback
        // keeps a plain pointer to the status label, which must live as long as the menu; both are
        // children of the same scene.
        auto* item = MenuItemImage::createWithImages(
            buttonImage(sheet, 0), buttonImage(sheet, 1), buttonImage(sheet, 2),
            [status, i](Ref*) { status->setString("pressed button " + std::to_string(i + 1)); });
        item->setPosition(180 + 240 * float(i), 260);
        Label* text = Label::createWithSystemFont(names[i], "Arial", 24);
        // The middle of the 200 by 60 button, in the item's own coordinates.
        text->setPosition(100, 30);
        text->setColor(Color3B(50, 35, 20));
        item->addChild(text);
        menu->addChild(item);
        if (i == 1) {
            // Shows the selected picture from the start, without a touch.
            item->selected();
        } else if (i == 2) {
            item->setEnabled(false);
        }
    }
    scene->addChild(menu);
}

void addProgress(Scene* scene, const Sheet& sheet) {
    Sprite* frame = Sprite::createWithSpriteFrame(sheet.frame(Rect(208, 64, 300, 24)));
    frame->setPosition(1010, 275);
    scene->addChild(frame);
    ProgressTimer* bar =
        ProgressTimer::create(Sprite::createWithSpriteFrame(sheet.frame(Rect(208, 96, 300, 24))));
    bar->setType(ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate along x only make the bar grow to the right
    // at full height: at 50 percent the left 150 of its 300 pixels show.
    bar->setMidpoint(Point(0, 0.5f));
    bar->setBarChangeRate(Point(1, 0));
    // Same place and size as the frame, and added after it, so a full bar covers the frame
    // completely.
    bar->setPosition(1010, 275);
    bar->runAction(RepeatForever::create(
        Sequence::create({ProgressFromTo::create(3, 0, 100), DelayTime::create(0.5f)})));
    scene->addChild(bar);

    ProgressTimer* radial =
        ProgressTimer::create(Sprite::createWithSpriteFrame(sheet.frame(Rect(64, 0, 64, 64))));
    radial->setType(ProgressTimer::Type::Radial);
    radial->setPosition(1260, 275);
    radial->setScale(1.4f);
    radial->runAction(RepeatForever::create(ProgressFromTo::create(2, 0, 100)));
    scene->addChild(radial);
    scene->addChild(caption("progress: bar and radial", Point(1100, 225)));
}

void addClipping(Scene* scene, const Sheet& sheet) {
    ClippingRectNode* outer = ClippingRectNode::create(Rect(0, 0, 260, 100));
    outer->setPosition(60, 70);
    Sprite* stripes = Sprite::createWithSpriteFrame(sheet.frame(Rect(208, 128, 256, 96)));
    stripes->setAnchorPoint(Point(0, 0));
    // Stretches the stripes to 384 by about 115, larger than the 260 by 100 window. At the far end
    // of the slide their right edge is at 384 - 120 = 264, so the window never shows a gap.
    stripes->setScale(1.5f, 1.2f);
    stripes->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(2, Point(-120, 0)), MoveBy::create(2, Point(120, 0))})));
    outer->addChild(stripes);
    // Nested: the inner clip only shows where both overlap.
    ClippingRectNode* inner = ClippingRectNode::create(Rect(0, 0, 120, 160));
    // In the outer node's coordinates this window spans x 200 to 320 and y -30 to 130, so only 60
    // by 100 of it overlaps the outer one. The gear's centre falls on x 260, the outer edge, and
    // its right half is cut off.
    inner->setPosition(200, -30);
    Sprite* gear = Sprite::createWithSpriteFrame(sheet.frame(Rect(64, 0, 64, 64)));
    gear->setPosition(60, 80);
    gear->setScale(2.2f);
    gear->runAction(RepeatForever::create(RotateBy::create(4, -360)));
    inner->addChild(gear);
    outer->addChild(inner);
    scene->addChild(outer);
    scene->addChild(caption("clipping, nested", Point(190, 40)));
}

void addParticles(Scene* scene, const Sheet& sheet, float width) {
    ParticleFire* fire = ParticleFire::create();
    fire->setTexture(makeGlow());
    fire->setPosition(width * 0.5f, 100);
    scene->addChild(fire);
    scene->addChild(caption("particles", Point(width * 0.5f, 40)));

    // Parallax: two layers drifting at different rates as their holder moves.
    ParallaxNode* parallax = ParallaxNode::create();
    Sprite* far = Sprite::createWithSpriteFrame(sheet.frame(Rect(0, 0, 64, 64)));
    far->setOpacity(120);
    Sprite* near = Sprite::createWithSpriteFrame(sheet.frame(Rect(128, 0, 64, 64)));
    near->setColor(Color3B(160, 220, 160));
    // The far layer moves at a third of the holder's speed; its offset keeps it beside the near one.
    parallax->addChild(far, 0, Point(0.3f, 1), Point(700, 0));
    parallax->addChild(near, 1, Point(1.0f, 1), Point(0, -10));
    parallax->setPosition(1000, 130);
    parallax->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(2, Point(200, 0)), MoveBy::create(2, Point(-200, 0))})));
    scene->addChild(parallax);
    scene->addChild(caption("parallax", Point(1100, 40)));
}

} // namespace

bool runShowcase() {
    Director* director = Director::getInstance();
    Size frame = director->getFrameSize();
    // The height is fixed at 768 and the width follows the window's shape, up to 1366: a 1024x768
    // frame gives 1024, while 2560x1080 would give 1820 and is capped. ShowAll then leaves bars at
    // the sides, in the black set below. The lower limit of 1 avoids dividing by a zero height.
    float designWidth = std::min(768.0f * frame.width / std::max(1.0f, frame.height), 1366.0f);
    director->setDesignResolutionSize(designWidth, 768, ResolutionPolicy::ShowAll);
    director->setClearColor(Color4B(0, 0, 0, 255));

    Scene* scene = Scene::create();
    if (!scene) {
        return false;
    }
    Sprite* sky = Sprite::createWithTexture(makeSky(256));
    sky->setAnchorPoint(Point(0, 0));
    // The picture is 2 by 256 pixels, so these factors stretch it over the whole design area. The
    // low z order keeps it behind everything else.
    sky->setScale(designWidth / 2, 768.0f / 256);
    scene->addChild(sky, -10);

    Sheet sheet = makeSheet();
    if (!sheet.texture) {
        return false;
    }
    TTFConfig titleFont;
    titleFont.fontFilePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    titleFont.fontSize = 44;
    if (Label* title = Label::createWithTTF(titleFont, "Stonewatch engine showcase")) {
        title->setPosition(designWidth / 2, 700);
        title->setColor(Color3B(255, 226, 150));
        scene->addChild(title);
    }
    // Made before the menu, because the button callbacks write to it.
    Label* status = caption("tap a button", Point(designWidth * 0.28f, 200), 22);
    scene->addChild(status);

    addSprites(scene, sheet);
    addLabels(scene, designWidth);
    addMenu(scene, sheet, status);
    addProgress(scene, sheet);
    addClipping(scene, sheet);
    addParticles(scene, sheet, designWidth);

    director->runWithScene(scene);
    return true;
}

} // namespace sw
