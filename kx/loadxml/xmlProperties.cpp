#include "loadxml/xmlProperties.h"

#include "ParamCollection.h"
#include "UserData.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/xmlHooks.h"
#include "loadxml/xmlLoader.h"
#include "loadxml/xmlNodeKinds.h"
#include "loadxml/xmlPropertyDispatch.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Label.h"
#include "nodes/Menu.h"
#include "nodes/MenuItem.h"
#include "nodes/ParticleSystem.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"
#include "system/Random.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

namespace sw::xmlLoader {

namespace {

// "posradius" asks for one point of a circle; a count beyond this is not content.
constexpr int kMaxCirclePoints = 4096;

// Names in order (toStringProperty answers in name order), indexed by length for the look-up
// that every attribute of every node goes through: a bucket holds a handful of names.
class PropertyTable {
public:
    PropertyTable(std::initializer_list<std::pair<const std::string, int>> names) : _byName(names) {
        for (const auto& [name, id] : _byName) {
            index(name, id);
        }
    }

    void book(const std::string& name, int id) {
        auto [it, added] = _byName.emplace(name, id);
        if (added) {
            index(it->first, id);
            ++_generation;
        }
    }

    unsigned generation() const { return _generation; }

    int find(std::string_view name) const {
        if (name.empty() || name.size() >= _byLength.size()) {
            return kNotProperty;
        }
        for (const auto& [known, id] : _byLength[name.size()]) {
            if (same(known, name)) {
                return id;
            }
        }
        return kNotProperty;
    }

    const std::map<std::string, int>& byName() const { return _byName; }

private:
    // Names are a few letters long and mostly differ in the first or last one: a call to
    // compare them costs more than looking at them here.
    static bool same(std::string_view known, std::string_view name) {
        if (known.front() != name.front() || known.back() != name.back()) {
            return false;
        }
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
            if (known[i] != name[i]) {
                return false;
            }
        }
        return true;
    }

    void index(std::string_view name, int id) {
        if (name.empty()) {
            return;
        }
        if (name.size() >= _byLength.size()) {
            _byLength.resize(name.size() + 1);
        }
        _byLength[name.size()].emplace_back(name, id);
    }

    std::map<std::string, int> _byName;
    // Views into the keys of _byName, whose nodes never move.
    std::vector<std::vector<std::pair<std::string_view, int>>> _byLength;
    unsigned _generation = 0;
};

PropertyTable& propertyTable() {
    static PropertyTable table = {
        {"type", kType},
        {"pos", kPos},
        {"x", kX},
        {"y", kY},
        {"posinterval", kPosInterval},
        {"posradius", kPosRadius},
        {"scale", kScale},
        {"rotation", kRotation},
        {"strech", kStrech},
        {"size", kSize},
        {"visible", kVisible},
        {"z", kZOrder},
        {"globalzorder", kGlobalZOrder},
        {"center", kCenter},
        {"tag", kTag},
        {"cascadecolor", kCascadeColor},
        {"cascadeopacity", kCascadeOpacity},
        {"name", kName},
        {"image", kImage},
        {"blending", kBlending},
        {"alias", kAlias},
        {"opacity", kOpacity},
        {"color", kColor},
        {"animation", kAnimation},
        {"action", kAction},
        {"imageN", kImageNormal},
        {"imageS", kImageSelected},
        {"imageD", kImageDisabled},
        {"enabled", kEnabled},
        {"text", kText},
        {"font", kFont},
        {"fontttf", kFontTTF},
        {"fontsize", kFontSize},
        {"textwidth", kTextWidth},
        {"textalign", kTextAlign},
        {"callback", kMenuCallBack},
        {"scale_effect", kScaleEffect},
        {"sound", kSound},
        {"path", kPath},
        {"template", kTemplate},
        {"cols", kAlignCols},
        {"alignstartpos", kAlignStartPosition},
        {"gridsize", kGridSize},
        {"scissorrect", kScissorRect},
        {"scissorenabled", kScissorEnabled},
        {"scrollenabled", kScrollEnabled},
        {"allowscrollbyx", kAllowScrollByX},
        {"allowscrollbyy", kAllowScrollByY},
        {"delayonactivate", kDelayOnActivate},
        {"folder", kFolder},
        {"duration", kDuration},
        {"hotlocalisation", kHotLocalisation},
        {"midpoint", kProgressMidPoint},
        {"percent", kProgressPercent},
        {"barrate", kProgressBarRate},
        {"progresstype", kProgressType},
        {"resource", kResource},
    };
    return table;
}

struct Booked {
    ExtendedNode* node;
    IntrusivePtr<Node> retained;
};

std::deque<Booked>& directories() {
    static std::deque<Booked> stack;
    return stack;
}

// A property on a node of a kind it does not apply to: reported, ignored, and handled.
bool notApplicable(const Node* node, int id) {
    const bool applies = false;
    SW_CONTENT_ERROR(applies);
    log("xmlLoader: property [%s] does not apply to node [%s]", toStringProperty(id).c_str(),
        node->getName().c_str());
    return true;
}

template <class Kind, class Apply> bool with(Node* node, int id, Apply apply) {
    if (Kind* target = dynamic_cast<Kind*>(node)) {
        apply(*target);
        return true;
    }
    return notApplicable(node, id);
}

// A number, or a random value in [l, r) for "l..r" (l when the range is empty).
float intervalValue(const std::string& text) {
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) {
        return strTo<float>(text);
    }
    const float l = strTo<float>(text.substr(0, dots));
    const float r = strTo<float>(text.substr(dots + 2));
    if (!(l < r)) {
        return l;
    }
    return std::min(l + random01() * (r - l), std::nextafter(r, l));
}

void setPositionByInterval(Node* node, const std::string& value) {
    const std::size_t x = value.find('x');
    if (x != std::string::npos) {
        node->setPosition(intervalValue(value.substr(0, x)), intervalValue(value.substr(x + 1)));
    }
}

void setPositionByRadius(Node* node, const std::string& value) {
    const ParamCollection params(value);
    const float radius = strToFloat(params.get("radius"));
    const int circlepos = strToInt(params.get("circlepos"));
    const int circlecount = strToInt(params.get("circlecount"));
    if (!SW_CONTENT_ERROR(circlepos >= 0 && circlepos < circlecount && circlecount <= kMaxCirclePoints)) {
        return;
    }
    std::vector<Point> points;
    computePointsByRadius(points, radius, unsigned(circlecount), 0);
    Point position = points[std::size_t(circlepos)];
    if (params.isExist("scale")) {
        const Point scale = strToPoint(params.get("scale"));
        position = Point(position.x * scale.x, position.y * scale.y);
    }
    if (params.isExist("pos")) {
        position = position + strToPoint(params.get("pos"));
    }
    node->setPosition(position);
}

void setImage(Node* node, const std::string& name) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        SpriteFrame* frame = findSpriteFrame(name);
        if (SW_CONTENT_ERROR(frame)) {
            sprite->setSpriteFrame(frame);
        }
    } else if (auto* timer = dynamic_cast<ProgressTimer*>(node)) {
        if (SpriteFrame* frame = findSpriteFrame(name)) {
            timer->setSprite(Sprite::createWithSpriteFrame(frame));
        }
    }
}

bool useFullscreen() {
    const kxUserData* settings = kxUserData::getInstance();
    return !settings || settings->get<bool>("use_fullscreen", true);
}

void setAlias(Node* node, const std::string& value) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && sprite->getTexture() && !useFullscreen()) {
        sprite->getTexture()->setAntiAlias(!strToBool(value));
    }
}

void setEnabled(Node* node, bool enabled) {
    if (auto* item = dynamic_cast<MenuItem*>(node)) {
        item->setEnabled(enabled);
    }
    if (auto* menu = dynamic_cast<Menu*>(node)) {
        menu->setEnabled(enabled);
    }
    if (auto* scrollmenu = dynamic_cast<ScrollMenuProperties*>(node)) {
        scrollmenu->setEnabled(enabled);
    }
}

// `value` is the text as written (the source a localized text keeps); `expanded` has its
// macros expanded already.
bool setText(Node* node, const std::string& value, const std::string& expanded) {
    const std::string shown = macros::parse(translate(expanded));
    if (auto* item = dynamic_cast<MenuItemProperties*>(node)) {
        item->setText(shown);
        return true;
    }
    if (auto* label = dynamic_cast<Label*>(node)) {
        if (auto* text = dynamic_cast<TextProperties*>(node)) {
            text->setSourceString(value);
        }
        label->setString(shown);
        return true;
    }
    return notApplicable(node, kText);
}

TextHAlignment strToAlignment(const std::string& value) {
    if (value == "center") {
        return TextHAlignment::Center;
    }
    return value == "right" ? TextHAlignment::Right : TextHAlignment::Left;
}

bool setProgressType(ProgressTimer& timer, const std::string& value) {
    if (value == "radial") {
        timer.setType(ProgressTimer::Type::Radial);
    } else if (value == "bar") {
        timer.setType(ProgressTimer::Type::Bar);
    } else {
        SW_CONTENT_ERROR(0);
        log("xmlLoader: unknown progresstype [%s]", value.c_str());
    }
    return true;
}

// The properties that are one number, flag or point. Their values mostly read the same on
// every build, so a cached description reads them once (see plainValue) and applies them
// through the same setters as the text.
enum class Reads { Text, Number, Whole, Flag, Point };

Reads readsAs(int id) {
    switch (id) {
    case kPos:
    case kScale:
    case kCenter:
        return Reads::Point;
    case kX:
    case kY:
    case kRotation:
        return Reads::Number;
    case kZOrder:
    case kGlobalZOrder:
    case kTag:
    case kOpacity:
        return Reads::Whole;
    case kVisible:
    case kCascadeColor:
    case kCascadeOpacity:
        return Reads::Flag;
    default:
        return Reads::Text;
    }
}

void applyPoint(Node* node, int id, const Point& point) {
    switch (id) {
    case kPos:
        node->setPosition(point);
        break;
    case kScale:
        node->setScale(point.x, point.y);
        break;
    case kCenter:
        node->setAnchorPoint(point);
        break;
    default:
        SW_ASSERT(0);
    }
}

void applyNumber(Node* node, int id, float number) {
    switch (id) {
    case kX:
        node->setPositionX(number);
        break;
    case kY:
        node->setPositionY(number);
        break;
    case kRotation:
        node->setRotation(number);
        break;
    default:
        SW_ASSERT(0);
    }
}

void applyWhole(Node* node, int id, int whole) {
    switch (id) {
    case kZOrder:
        node->setLocalZOrder(whole);
        break;
    case kGlobalZOrder:
        node->setGlobalZOrder(float(whole));
        break;
    case kTag:
        node->setTag(whole);
        break;
    case kOpacity:
        node->setOpacity(uint8_t(std::clamp(whole, 0, 255)));
        break;
    default:
        SW_ASSERT(0);
    }
}

void applyFlag(Node* node, int id, bool flag) {
    switch (id) {
    case kVisible:
        node->setVisible(flag);
        break;
    case kCascadeColor:
        node->setCascadeColorEnabled(flag);
        break;
    case kCascadeOpacity:
        node->setCascadeOpacityEnabled(flag);
        break;
    default:
        SW_ASSERT(0);
    }
}

void applyPlain(Node* node, int id, const detail::PlainValue& plain) {
    using Kind = detail::PlainValue::Kind;
    switch (plain.kind) {
    case Kind::Number:
        applyNumber(node, id, plain.point.x);
        break;
    case Kind::Whole:
        applyWhole(node, id, plain.whole);
        break;
    case Kind::Flag:
        applyFlag(node, id, plain.flag);
        break;
    case Kind::Point:
        applyPoint(node, id, plain.point);
        break;
    case Kind::None:
        SW_ASSERT(0);
    }
}

bool dispatch(Node* node, int id, const std::string& value, const std::string& v) {
    switch (readsAs(id)) {
    case Reads::Point:
        applyPoint(node, id, strToPoint(v));
        return true;
    case Reads::Number:
        applyNumber(node, id, strToFloat(v));
        return true;
    case Reads::Whole:
        applyWhole(node, id, strToInt(v));
        return true;
    case Reads::Flag:
        applyFlag(node, id, strToBool(v));
        return true;
    case Reads::Text:
        break;
    }
    switch (id) {
    case kType:
        return true;
    case kPosInterval:
        setPositionByInterval(node, v);
        return true;
    case kPosRadius:
        setPositionByRadius(node, v);
        return true;
    case kStrech: {
        const Strech strech = strToStrech(v);
        strechNode(node, strech);
        if (auto* text = dynamic_cast<TextProperties*>(node)) {
            text->setStrech(strech);
        }
        return true;
    }
    case kSize:
        node->setContentSize(strToSize(v));
        return true;
    case kName:
        node->setName(v);
        return true;
    case kImage:
        setImage(node, v);
        return true;
    case kBlending:
        return with<Sprite>(node, id, [&](Sprite& sprite) { sprite.setBlendFunc(strToBlendFunc(v)); });
    case kAlias:
        setAlias(node, v);
        return true;
    case kColor:
        node->setColor(strToColor3B(v));
        return true;
    case kAnimation:
    case kAction:
        if (ActionPointer action = load_action(v)) {
            node->runAction(action);
        }
        return true;
    case kImageNormal:
        return with<MenuItemProperties>(node, id, [&](MenuItemProperties& item) { item.setImageNormal(v); });
    case kImageSelected:
        return with<MenuItemProperties>(node, id,
                                        [&](MenuItemProperties& item) { item.setImageSelected(v); });
    case kImageDisabled:
        return with<MenuItemProperties>(node, id,
                                        [&](MenuItemProperties& item) { item.setImageDisabled(v); });
    case kEnabled:
        setEnabled(node, strToBool(v));
        return true;
    case kText:
        return setText(node, value, v);
    case kFont:
        if (auto* item = dynamic_cast<MenuItemProperties*>(node)) {
            item->setFont(v);
            return true;
        }
        return with<Label>(node, id, [&](Label& label) { label.setBMFontFilePath(v); });
    case kFontTTF:
        if (auto* item = dynamic_cast<MenuItemProperties*>(node)) {
            item->setSystemFontName(v);
            return true;
        }
        return with<TextProperties>(node, id, [&](TextProperties& text) { text.setTTFFontName(v); });
    case kFontSize:
        if (auto* item = dynamic_cast<MenuItemProperties*>(node)) {
            item->setSystemFontSize(strToInt(v));
            return true;
        }
        return with<TextProperties>(node, id,
                                    [&](TextProperties& text) { text.setTTFFontSize(strToInt(v)); });
    case kTextWidth:
        return with<Label>(node, id, [&](Label& label) { label.setMaxLineWidth(strToFloat(v)); });
    case kTextAlign:
        return with<Label>(node, id, [&](Label& label) { label.setAlignment(strToAlignment(v)); });
    case kMenuCallBack:
        return with<MenuItem>(node, id,
                              [&](MenuItem& item) { item.setCallback(get_callback_by_description(v)); });
    case kScaleEffect:
        return with<MenuItemProperties>(node, id,
                                        [&](MenuItemProperties& item) { item.useScaleEffect(strToBool(v)); });
    case kSound:
        return with<MenuItemProperties>(node, id, [&](MenuItemProperties& item) { item.setSound(v); });
    case kDelayOnActivate:
        return with<MenuItemProperties>(
            node, id, [&](MenuItemProperties& item) { item.setDelayOnActivate(strToFloat(v)); });
    case kAlignCols:
        return with<ScrollMenuProperties>(
            node, id, [&](ScrollMenuProperties& menu) { menu.setAlignedColums(strToInt(v)); });
    case kAlignStartPosition:
        return with<ScrollMenuProperties>(
            node, id, [&](ScrollMenuProperties& menu) { menu.setAlignedStartPosition(strToPoint(v)); });
    case kGridSize:
        return with<ScrollMenuProperties>(
            node, id, [&](ScrollMenuProperties& menu) { menu.setGrisSize(strToSize(v)); });
    case kScissorRect:
        return with<ScrollMenuProperties>(
            node, id, [&](ScrollMenuProperties& menu) { menu.setScissorRect(strToRect(v)); });
    case kScissorEnabled:
        return with<ScrollMenuProperties>(
            node, id, [&](ScrollMenuProperties& menu) { menu.setScissorEnabled(strToBool(v)); });
    case kScrollEnabled:
        return with<ScrollMenuProperties>(
            node, id, [&](ScrollMenuProperties& menu) { menu.setScrollEnabled(strToBool(v)); });
    case kAllowScrollByX:
        return with<ScrollMenuProperties>(
            node, id, [&](ScrollMenuProperties& menu) { menu.setAllowScrollByX(strToBool(v)); });
    case kAllowScrollByY:
        return with<ScrollMenuProperties>(
            node, id, [&](ScrollMenuProperties& menu) { menu.setAllowScrollByY(strToBool(v)); });
    case kFolder:
        return with<PanelProperties>(node, id, [&](PanelProperties& panel) { panel.setFolder(v); });
    case kHotLocalisation:
        return with<TextProperties>(node, id, [&](TextProperties& text) { text.useLocation(strToBool(v)); });
    case kProgressMidPoint:
        return with<ProgressTimer>(node, id, [&](ProgressTimer& timer) { timer.setMidpoint(strToPoint(v)); });
    case kProgressPercent:
        return with<ProgressTimer>(node, id,
                                   [&](ProgressTimer& timer) { timer.setPercentage(strToFloat(v)); });
    case kProgressBarRate:
        return with<ProgressTimer>(node, id,
                                   [&](ProgressTimer& timer) { timer.setBarChangeRate(strToPoint(v)); });
    case kProgressType:
        return with<ProgressTimer>(node, id, [&](ProgressTimer& timer) { setProgressType(timer, v); });
    case kResource:
        if (auto* particles = dynamic_cast<ParticleSystem*>(node)) {
            particles->initWithFile(v);
        }
        return true;
    default:
        return false;
    }
}

int propertyId(std::string_view name) {
    return propertyTable().find(name);
}

// `marked`: the value holds a macro mark ("##"). Most values hold none, and are used as
// they stand instead of being expanded into a copy.
bool setPropertyById(Node* node, ExtendedNode* extended, int id, const std::string& value, bool marked) {
    SW_ASSERT(node);
    std::string expansion;
    if (marked) {
        expansion = macros::parse(value);
    }
    const std::string& expanded = marked ? expansion : value;
    if (extended && extended->setProperty(id, expanded)) {
        return true;
    }
    if (dispatch(node, id, value, expanded)) {
        return true;
    }
    log_once("property with name[%s] not dispathed node by name[%s]", toStringProperty(id).c_str(),
             node->getName().c_str());
    return false;
}

bool setPropertyById(Node* node, ExtendedNode* extended, int id, const std::string& value) {
    return setPropertyById(node, extended, id, value, value.find("##") != std::string::npos);
}

} // namespace

void bookProperty(const std::string& name, int id) {
    propertyTable().book(name, id);
}

int strToPropertyType(const std::string& name) {
    return propertyId(name);
}

std::string toStringProperty(int id) {
    for (const auto& [name, number] : propertyTable().byName()) {
        if (number == id) {
            return name;
        }
    }
    return "property noot found";
}

void setProperty(Node* node, const std::string& name, const std::string& value) {
    detail::setProperty(node, dynamic_cast<ExtendedNode*>(node), name, value);
}

bool setProperty(Node* node, int id, const std::string& value) {
    return setPropertyById(node, dynamic_cast<ExtendedNode*>(node), id, value);
}

void detail::setProperty(Node* node, ExtendedNode* extended, std::string_view name,
                         const std::string& value) {
    if (name == "template") {
        return;
    }
    if (!setPropertyById(node, extended, propertyId(name), value) && extended) {
        extended->setProperty(std::string(name), value);
    }
}

void detail::setProperty(Node* node, ExtendedNode* extended, int id, const std::string& name,
                         const std::string& value, bool marked, const PlainValue& plain) {
    if (plain.kind != PlainValue::Kind::None) {
        // Read once already; an extended node is still asked first, with the text.
        SW_ASSERT(node && !marked);
        if (!(extended && extended->setProperty(id, value))) {
            applyPlain(node, id, plain);
        }
        return;
    }
    if (!setPropertyById(node, extended, id, value, marked) && extended) {
        extended->setProperty(name, value);
    }
}

// Only what reads the same on every build: no macro, no random range, and for a point
// nothing but two numbers (a prefix places it by the screen, which may change).
detail::PlainValue detail::plainValue(int id, const std::string& value, bool marked) {
    PlainValue plain;
    if (marked) {
        return plain;
    }
    const bool ranged = value.find("..") != std::string::npos;
    switch (readsAs(id)) {
    case Reads::Point:
        if (!ranged && value.find_first_not_of("0123456789.-x") == std::string::npos) {
            plain.kind = PlainValue::Kind::Point;
            plain.point = strToPoint(value);
        }
        break;
    case Reads::Number:
        if (!ranged) {
            plain.kind = PlainValue::Kind::Number;
            plain.point.x = strToFloat(value);
        }
        break;
    case Reads::Whole:
        plain.kind = PlainValue::Kind::Whole;
        plain.whole = strToInt(value);
        break;
    case Reads::Flag:
        plain.kind = PlainValue::Kind::Flag;
        plain.flag = strToBool(value);
        break;
    case Reads::Text:
        break;
    }
    return plain;
}

int detail::propertyId(std::string_view name) {
    return xmlLoader::propertyId(name);
}

unsigned detail::propertyGeneration() {
    return propertyTable().generation();
}

void bookDirectory(ExtendedNode* node) {
    SW_ASSERT(node);
    directories().push_back({node, node->as_node_pointer()});
}

void unbookDirectory() {
    if (directories().empty()) {
        SW_ASSERT(0);
    }
    directories().pop_back();
}

ExtendedNode::Callback get_callback_by_description(const std::string& text) {
    const auto& stack = directories();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (ExtendedNode::Callback callback = it->node->get_callback_by_description(text)) {
            return callback;
        }
    }
    return {};
}

} // namespace sw::xmlLoader
