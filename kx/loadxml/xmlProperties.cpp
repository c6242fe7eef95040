/*
 * Applies textual properties to nodes, using a compile-time table expanded from the rows of
 * xmlPropertyList.h. A name is looked up to get its number, macros are expanded, an extended
 * node's own hook is asked first, and only then does the row parse the text and call the setter.
 * Values that read the same on each build can be parsed once through plainValue and applied later
 * without parsing. The name table can grow at run time through bookProperty, while the rows are
 * fixed at compile time. A separate stack of booked nodes, pushed and popped in matching order,
 * resolves callback descriptions during loading.
 */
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
#include "loadxml/xmlPropertyNames.h"
#include "loadxml/xmlPropertyReads.h"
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
#include <array>
#include <cmath>
#include <deque>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sw::xmlLoader {

namespace {

// "posradius" asks for one point of a circle; a count beyond this is not content.
constexpr int kMaxCirclePoints = 4096;

struct Booked {
    ExtendedNode* node;
    // Keeps the node alive for as long as the raw pointer beside it is on the stack.
    IntrusivePtr<Node> retained;
};

std::deque<Booked>& directories() {
    static std::deque<Booked> stack;
    return stack;
}

// A property on a node of a kind it does not apply to: reported and ignored.
void notApplicable(const Node* node, int id) {
    const bool applies = false;
    SW_CONTENT_ERROR(applies);
    log("xmlLoader: property [%s] does not apply to node [%s]", toStringProperty(id).c_str(),
        node->getName().c_str());
}

// What the rows of xmlPropertyList.h call when applying takes more than one setter.

// A number, or a random value in [l, r) for "l..r" (l when the range is empty).
float intervalValue(const std::string& text) {
    // "2..5" splits at the first pair of dots into 2 and 5. Single decimal points do not match, so
    // "1.5..2.5" gives 1.5 and 2.5.
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) {
        return strTo<float>(text);
    }
    const float l = strTo<float>(text.substr(0, dots));
    const float r = strTo<float>(text.substr(dots + 2));
    // Written as a negation so that a NaN bound also ends here; "5..2" gives 5.
    if (!(l < r)) {
        return l;
    }
    // Rounding in the float arithmetic can land exactly on r. Capping at the nearest float below r
    // keeps the range half open.
    return std::min(l + random01() * (r - l), std::nextafter(r, l));
}

// The two sides of the 'x' are drawn independently: "10..20x5" gives a random x in [10, 20) and y
// = 5. Text without an 'x' leaves the position as it was.
void setPositionByInterval(Node& node, const std::string& value) {
    const std::size_t x = value.find('x');
    if (x != std::string::npos) {
        node.setPosition(intervalValue(value.substr(0, x)), intervalValue(value.substr(x + 1)));
    }
}

void setPositionByRadius(Node& node, const std::string& value) {
    const ParamCollection params(value);
    const float radius = strToFloat(params.get("radius"));
    const int circlepos = strToInt(params.get("circlepos"));
    const int circlecount = strToInt(params.get("circlecount"));
    // Passing this check also means circlecount is at least 1, since circlepos is zero-based and
    // must lie below it. The index into the points below relies on that, and the upper limit
    // bounds the work done for a single point.
    if (!SW_CONTENT_ERROR(circlepos >= 0 && circlepos < circlecount && circlecount <= kMaxCirclePoints)) {
        return;
    }
    std::vector<Point> points;
    computePointsByRadius(points, radius, unsigned(circlecount), 0);
    Point position = points[std::size_t(circlepos)];
    // Scale comes before the offset, so "pos" itself is not scaled: a point (10, 0) with scale (2,
    // 1) and pos (5, 5) ends at (25, 5).
    if (params.isExist("scale")) {
        const Point scale = strToPoint(params.get("scale"));
        position = Point(position.x * scale.x, position.y * scale.y);
    }
    if (params.isExist("pos")) {
        position = position + strToPoint(params.get("pos"));
    }
    node.setPosition(position);
}

// A node that also has text properties is handed the value itself, in addition to being streched
// here.
void setStrech(Node& node, const Strech& strech) {
    strechNode(&node, strech);
    if (auto* text = dynamic_cast<TextProperties*>(&node)) {
        text->setStrech(strech);
    }
}

// When the frame is not found the node keeps what it shows; a sprite reports it as a content
// error, a timer does not. Nodes of other kinds ignore the property without a report.
void setImage(Node& node, const std::string& name) {
    if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        SpriteFrame* frame = findSpriteFrame(name);
        if (SW_CONTENT_ERROR(frame)) {
            sprite->setSpriteFrame(frame);
        }
    } else if (auto* timer = dynamic_cast<ProgressTimer*>(&node)) {
        if (SpriteFrame* frame = findSpriteFrame(name)) {
            timer->setSprite(Sprite::createWithSpriteFrame(frame));
        }
    }
}

// Fullscreen is assumed both when there is no settings object and when the setting was not stored.
bool useFullscreen() {
    const kxUserData* settings = kxUserData::getInstance();
    return !settings || settings->get<bool>("use_fullscreen", true);
}

// Takes effect only outside fullscreen. The flag is set on the texture, not on the sprite, so
// other sprites drawing from the same texture change with it.
void setAlias(Node& node, bool alias) {
    auto* sprite = dynamic_cast<Sprite*>(&node);
    if (sprite && sprite->getTexture() && !useFullscreen()) {
        sprite->getTexture()->setAntiAlias(!alias);
    }
}

void runAction(Node& node, const std::string& text) {
    if (ActionPointer action = load_action(text)) {
        node.runAction(action);
    }
}

// The three checks are independent rather than exclusive, so a node that matches more than one
// interface has the flag passed to each.
void setEnabled(Node& node, bool enabled) {
    if (auto* item = dynamic_cast<MenuItem*>(&node)) {
        item->setEnabled(enabled);
    }
    if (auto* menu = dynamic_cast<Menu*>(&node)) {
        menu->setEnabled(enabled);
    }
    if (auto* scrollmenu = dynamic_cast<ScrollMenuProperties*>(&node)) {
        scrollmenu->setEnabled(enabled);
    }
}

// `written` is the text as written (the source a localized text keeps); `expanded` has its
// macros expanded already.
void setText(Node& node, const std::string& written, const std::string& expanded) {
    // Macros are parsed again after translation because the translated string may bring in macros
    // of its own.
    const std::string shown = macros::parse(translate(expanded));
    if (auto* item = dynamic_cast<MenuItemProperties*>(&node)) {
        item->setText(shown);
    } else if (auto* label = dynamic_cast<Label*>(&node)) {
        if (auto* text = dynamic_cast<TextProperties*>(&node)) {
            text->setSourceString(written);
        }
        label->setString(shown);
    } else {
        notApplicable(&node, kText);
    }
}

// A menu item takes the font properties for its label; a text takes them itself.
template <class Text, class ToItem, class ToText>
void setFontProperty(Node& node, int id, ToItem toItem, ToText toText) {
    // The menu item check comes first, so a node that is both an item and a text is treated as an
    // item.
    if (auto* item = dynamic_cast<MenuItemProperties*>(&node)) {
        toItem(*item);
    } else if (auto* text = dynamic_cast<Text*>(&node)) {
        toText(*text);
    } else {
        notApplicable(&node, id);
    }
}

void setFont(Node& node, const std::string& path) {
    setFontProperty<Label>(
        node, kFont, [&](MenuItemProperties& item) { item.setFont(path); },
        [&](Label& label) { label.setBMFontFilePath(path); });
}

void setFontTTF(Node& node, const std::string& file) {
    setFontProperty<TextProperties>(
        node, kFontTTF, [&](MenuItemProperties& item) { item.setSystemFontName(file); },
        [&](TextProperties& text) { text.setTTFFontName(file); });
}

void setFontSize(Node& node, int size) {
    setFontProperty<TextProperties>(
        node, kFontSize, [&](MenuItemProperties& item) { item.setSystemFontSize(size); },
        [&](TextProperties& text) { text.setTTFFontSize(size); });
}

// Any value other than "center" and "right" counts as left, including an empty or misspelt one.
TextHAlignment strToAlignment(const std::string& value) {
    if (value == "center") {
        return TextHAlignment::Center;
    }
    return value == "right" ? TextHAlignment::Right : TextHAlignment::Left;
}

void setProgressType(ProgressTimer& timer, const std::string& value) {
    if (value == "radial") {
        timer.setType(ProgressTimer::Type::Radial);
    } else if (value == "bar") {
        timer.setType(ProgressTimer::Type::Bar);
    } else {
        // An unknown value is reported and the timer keeps its current type.
        SW_CONTENT_ERROR(0);
        log("xmlLoader: unknown progresstype [%s]", value.c_str());
    }
}

void initParticles(Node& node, const std::string& path) {
    if (auto* particles = dynamic_cast<ParticleSystem*>(&node)) {
        particles->initWithFile(path);
    }
}

using detail::PlainValue;

// A row as the dispatcher uses it: applying the text, and reading it ahead and applying that.
struct Row {
    int id = kNotProperty;
    const char* name = nullptr;
    void (*fromText)(Node* node, int id, const std::string& value, const std::string& written) = nullptr;
    void (*readAhead)(const std::string& value, PlainValue& plain) = nullptr;
    void (*fromPlain)(Node* node, int id, const PlainValue& plain, const std::string& written) = nullptr;
};

// For Target = Node there is nothing to check and the result is the node itself. For other kinds a
// null result has already been reported, so callers just stop.
template <class Target> Target* targetOf(Node* node, int id) {
    if constexpr (std::is_same_v<Target, Node>) {
        return node;
    } else {
        auto* target = dynamic_cast<Target*>(node);
        if (!target) {
            notApplicable(node, id);
        }
        return target;
    }
}

// The node is asked for its kind before the value is read: a range of a property that does
// not apply draws nothing.
template <class Read, class Target, class Apply>
void fromText(Node* node, int id, const std::string& value, const std::string& written) {
    if (Target* target = targetOf<Target>(node, id)) {
        // Apply is the type of a captureless lambda, which can be default-constructed. The row
        // therefore needs to store only this function's address, not the lambda.
        Apply{}(*target, Read::read(value), written);
    }
}

// The counterpart of fromText for a value parsed earlier: the value comes out of `plain`, while
// `written` is still passed on for rows that use it.
template <class Read, class Target, class Apply>
void fromPlain(Node* node, int id, const PlainValue& plain, const std::string& written) {
    if (Target* target = targetOf<Target>(node, id)) {
        Apply{}(*target, Read::ahead(plain), written);
    }
}

// The last argument serves only to deduce the lambda's type.
template <class Read, class Target, class Apply> constexpr Row row(int id, const char* name, Apply) {
    Row entry{id, name};
    // AsNotDispatched has no read function, so fromText must not be instantiated for it; the row
    // keeps its null pointers.
    if constexpr (!std::is_same_v<Read, detail::AsNotDispatched>) {
        entry.fromText = &fromText<Read, Target, Apply>;
    }
    if constexpr (detail::ReadsAhead<Read>) {
        entry.readAhead = &Read::readAhead;
        entry.fromPlain = &fromPlain<Read, Target, Apply>;
    }
    return entry;
}

// The read column is pasted onto "As": the row for "x" becomes row<detail::AsNumber, Node>(kX,
// "x", ...). The apply column is variadic because statements such as target.setScale(value.x,
// value.y) contain commas.
constexpr Row kRows[] = {
#define SW_XML_PROPERTY(enumerator, number, name, read, Target, ...)                                         \
    row<detail::As##read, Target>(enumerator, name,                                                          \
                                  [](Target& target, const detail::As##read::Type& value,                    \
                                     const std::string& written) { __VA_ARGS__; }),
#include "loadxml/xmlPropertyList.h"
#undef SW_XML_PROPERTY
};

constexpr bool rowsAreDistinct() {
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        for (std::size_t j = i + 1; j < std::size(kRows); ++j) {
            // One side is a string_view so that the characters are compared, not the pointers.
            if (kRows[i].id == kRows[j].id || std::string_view(kRows[i].name) == kRows[j].name) {
                return false;
            }
        }
    }
    return true;
}
// Without this check a repeated number would make a later row overwrite an earlier one in kById,
// and a repeated name would keep only its first number in the name table.
static_assert(rowsAreDistinct(), "two property rows share a number or a name");

// The highest row number, 81 with the present rows, which gives kById 82 entries counting the
// unused 0.
constexpr int kLastId = [] {
    int last = 0;
    for (const Row& entry : kRows) {
        last = std::max(last, entry.id);
    }
    return last;
}();

// Rows by number; a number without a row has an empty one.
constexpr auto kById = [] {
    std::array<Row, kLastId + 1> byId{};
    for (const Row& entry : kRows) {
        byId[std::size_t(entry.id)] = entry;
    }
    return byId;
}();

// Null for 0, for negative ids and for ids above the last row, such as those other modules book.
// An id inside the range but without a row gives an empty Row, so callers must test its function
// pointers as well.
const Row* rowOf(int id) {
    return id > 0 && id <= kLastId ? &kById[std::size_t(id)] : nullptr;
}

// Built on first use from constexpr rows, so a name booked during static initialization already
// finds the framework's names in place.
detail::PropertyNames& propertyTable() {
    static detail::PropertyNames table(kRows);
    return table;
}

// False when the table has no entry for the id; a property that does not apply to the node
// still counts as handled.
bool dispatch(Node* node, int id, const std::string& written, const std::string& expanded) {
    const Row* entry = rowOf(id);
    if (!entry || !entry->fromText) {
        return false;
    }
    entry->fromText(node, id, expanded, written);
    return true;
}

int propertyId(std::string_view name) {
    return propertyTable().find(name);
}

// `marked`: the value holds a macro mark ("##"). Most values hold none, and are used as
// they stand instead of being expanded into a copy.
bool setPropertyById(Node* node, ExtendedNode* extended, int id, const std::string& value, bool marked) {
    SW_ASSERT(node);
    // Declared outside the branch because `expanded` may refer to it until the end of the
    // function.
    std::string expansion;
    if (marked) {
        expansion = macros::parse(value);
    }
    const std::string& expanded = marked ? expansion : value;
    // The id hook sees the expanded text and can override a table property by returning true. It
    // is asked even when the id is 0.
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

// Booking gives a name a number but no row. A number above the table reaches nodes only through
// their hooks, while booking a second name for an existing row makes it an alias: a new name
// booked as 34 would act like "size".
void bookProperty(const std::string& name, int id) {
    propertyTable().book(name, id);
}

int strToPropertyType(const std::string& name) {
    return propertyId(name);
}

// Walks the whole name map, since the table is indexed by name and not by number.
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

// Has no name to fall back on, so unlike the overload by name it never reaches the extended node's
// name hook.
bool setProperty(Node* node, int id, const std::string& value) {
    return setPropertyById(node, dynamic_cast<ExtendedNode*>(node), id, value);
}

void detail::setProperty(Node* node, ExtendedNode* extended, std::string_view name,
                         const std::string& value) {
    if (name == "template") {
        return;
    }
    // The name hook is the last resort and receives the value unexpanded. This is how an extended
    // node can take attributes that have no number.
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
            // The index needs no range check as long as `plain` came from plainValue for this same
            // id: a kind other than None means the row exists and has readAhead, and fromPlain is
            // set with it. A reading made for another id must not be passed here.
            kById[std::size_t(id)].fromPlain(node, id, plain, value);
        }
        return;
    }
    if (!setPropertyById(node, extended, id, value, marked) && extended) {
        extended->setProperty(name, value);
    }
}

// Only what reads the same on every build: no macro, and what the row's read kind allows.
detail::PlainValue detail::plainValue(int id, const std::string& value, bool marked) {
    PlainValue plain;
    const Row* entry = rowOf(id);
    // The kind stays None unless the row's reader accepts the text: for "rotation", "45" is stored
    // as a number, while "0..90" is left to be drawn on each build.
    if (!marked && entry && entry->readAhead) {
        entry->readAhead(value, plain);
    }
    return plain;
}

int detail::propertyId(std::string_view name) {
    return xmlLoader::propertyId(name);
}

// Moves only when bookProperty adds a new name; an id of 0 remembered from before may then have
// become a real number.
unsigned detail::propertyGeneration() {
    return propertyTable().generation();
}

void bookDirectory(ExtendedNode* node) {
    SW_ASSERT(node);
    directories().push_back({node, node->as_node_pointer()});
}

// Removes the innermost node and releases its reference, so calls must pair with bookDirectory in
// reverse order; DirectoryScope does this for a scope.
void unbookDirectory() {
    if (directories().empty()) {
        SW_ASSERT(0);
    }
    directories().pop_back();
}

ExtendedNode::Callback get_callback_by_description(const std::string& text) {
    const auto& stack = directories();
    // Goes from the innermost node outwards, so a nested node can answer a description before the
    // nodes that enclose it.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (ExtendedNode::Callback callback = it->node->get_callback_by_description(text)) {
            return callback;
        }
    }
    return {};
}

} // namespace sw::xmlLoader
