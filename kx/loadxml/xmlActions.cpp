/*
 * Turns action descriptions such as "Sequence[MoveTo[1,10,20],DelayTime[2]]" into action objects.
 * load_action removes blanks, expands macros and hands the text to build, which splits off the
 * name and the arguments and looks the name up in a table of builder functions. A builder reads
 * its arguments through Arguments, which calls build again for an argument that is itself an
 * action, one nesting level deeper. Content errors are reported on the way and end in a fallback
 * value, a left-out member or a null action, so callers must expect null.
 */
#include "loadxml/xmlLoader.h"

#include "actions/Animate.h"
#include "actions/ColorActions.h"
#include "actions/DelayTime.h"
#include "actions/EaseActions.h"
#include "actions/InstantActions.h"
#include "actions/MotionActions.h"
#include "actions/Repeat.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "actions/TransformActions.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/ActionEnable.h"
#include "loadxml/AnimateFrames.h"
#include "loadxml/xmlHooks.h"
#include "media/Animation.h"
#include "media/SpriteFrame.h"
#include "system/Random.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

namespace sw::xmlLoader {

namespace {

// Brackets nested deeper than this are not an animation anybody writes.
constexpr int kMaxActionNesting = 64;

// The arguments of one action, cut at the commas outside brackets. A missing argument is a
// content error and reads as the fallback its action gives (see builders()).
class Arguments {
public:
    Arguments(std::string_view name, std::vector<std::string> list, int nesting)
        : _name(name), _list(std::move(list)), _nesting(nesting) {}

    std::string text(std::size_t index) const { return present(index) ? _list[index] : std::string(); }
    float real(std::size_t index, float fallback = 0) const {
        return present(index) ? strToFloat(_list[index]) : fallback;
    }
    int integer(std::size_t index, int fallback = 0) const;
    ActionPointer action(std::size_t index) const;
    // The returned pointer is borrowed from holder, which the caller must keep alive until the
    // enclosing action has been created.
    ActionInterval* interval(std::size_t index, ActionPointer& holder) const;
    std::size_t size() const { return _list.size(); }

private:
    bool present(std::size_t index) const;

    // Views a key of the static table in builders(), so it stays valid however long the arguments
    // are used.
    std::string_view _name;
    std::vector<std::string> _list;
    int _nesting;
};

ActionPointer build(const std::string& text, int nesting);

// Towards zero, kept within a range where int arithmetic cannot overflow.
int truncated(float value) {
    // NaN is handled apart because clamp would let it through, and converting it to int is
    // undefined.
    constexpr float kLimit = 1e9f;
    return std::isnan(value) ? 0 : int(std::clamp(value, -kLimit, kLimit));
}

// Only a position beyond the list counts as missing. In "ScaleTo[1,,2]" the second argument is
// present but empty, so it goes to the number parser and the fallback is not used. The log counts
// arguments from 1.
bool Arguments::present(std::size_t index) const {
    if (!SW_CONTENT_ERROR(index < _list.size())) {
        log("xmlLoader: action %.*s[] lacks argument %zu", int(_name.size()), _name.data(), index + 1);
        return false;
    }
    return true;
}

int Arguments::integer(std::size_t index, int fallback) const {
    if (!present(index)) {
        return fallback;
    }
    const std::string& text = _list[index];
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) {
        return strToInt(text);
    }
    const int l = truncated(strToFloat(text.substr(0, dots)));
    const int r = truncated(strToFloat(text.substr(dots + 2)));
    // Neither this check nor the one below changes what is returned. A reversed range such as
    // "5..2" is reported and still gives a value between its ends.
    SW_CONTENT_ERROR(l <= r);
    const int v = truncated(float(l + double(random01()) * (double(r) - l)));
    SW_CONTENT_ERROR(v >= l && v <= r);
    return v;
}

ActionPointer Arguments::action(std::size_t index) const {
    return present(index) ? build(_list[index], _nesting + 1) : nullptr;
}

ActionInterval* Arguments::interval(std::size_t index, ActionPointer& holder) const {
    holder = action(index);
    auto* interval = dynamic_cast<ActionInterval*>(holder.ptr());
    // Only an action of the wrong kind is reported here; a missing or unbuildable one has already
    // been reported, and holder is then null.
    if (holder && !SW_CONTENT_ERROR(interval)) {
        log("xmlLoader: %.*s[] needs an action of fixed duration", int(_name.size()), _name.data());
    }
    return interval;
}

// Without the clamp the cast would wrap: 300 would turn into 44 instead of 255.
uint8_t colorByte(int value) {
    return uint8_t(std::clamp(value, 0, 255));
}

// Deltas keep their sign, and a change of 255 either way already spans the whole range of a colour
// byte.
int16_t colorDelta(int value) {
    return int16_t(std::clamp(value, -255, 255));
}

// Members that fail to build or never end are left out.
std::vector<ActionPointer> finiteMembers(const Arguments& args) {
    std::vector<ActionPointer> members;
    // One bad member does not spoil the rest: a sequence of three whose second member fails is
    // built from the first and third.
    for (std::size_t i = 0; i < args.size(); ++i) {
        ActionPointer member = args.action(i);
        if (member && SW_CONTENT_ERROR(member->isFinite())) {
            members.push_back(member);
        }
    }
    return members;
}

// The result holds plain pointers that own nothing, so the vector it was made from must outlive
// their use. In the Sequence and Spawn builders that vector is a temporary which lasts until
// create has returned.
std::vector<Action*> raw(const std::vector<ActionPointer>& actions) {
    return std::vector<Action*>(actions.begin(), actions.end());
}

Action* buildAnimate(const Arguments& args) {
    const float duration = args.real(0);
    std::vector<std::string> names;
    // A list whose commas stand within brackets of its own arrives here in one piece, since
    // arguments are cut only at the outermost level.
    if (!parseAnimateFrames(args.text(1), names)) {
        return nullptr;
    }
    // At least one name is required, which also keeps the division by the frame count below from
    // dividing by zero.
    if (!SW_CONTENT_ERROR(!names.empty())) {
        return nullptr;
    }
    // Holds a reference to each frame until the animation has been created from the plain pointers
    // in list. One frame that cannot be found gives up the whole animation.
    std::vector<IntrusivePtr<SpriteFrame>> frames;
    for (const std::string& name : names) {
        IntrusivePtr<SpriteFrame> frame = findSpriteFrame(name);
        if (!frame) {
            log("cannot create animation. Path [%s].", name.c_str());
            return nullptr;
        }
        frames.push_back(frame);
    }
    std::vector<SpriteFrame*> list(frames.begin(), frames.end());
    // The first argument is the length of the whole run, split evenly: 1 over four frames gives
    // 0.25 for each.
    return Animate::create(Animation::create(list, duration / float(list.size())));
}

template <class Ease> Action* buildEase(const Arguments& args) {
    // Keeps the inner action alive between its creation and the moment the ease is made from it.
    ActionPointer holder;
    ActionInterval* inner = args.interval(0, holder);
    return inner ? Ease::create(inner) : nullptr;
}

// A rate that is missing reads as 0, which the ease replaces by its curve's default.
template <class Ease> Action* buildRateEase(const Arguments& args) {
    ActionPointer holder;
    ActionInterval* inner = args.interval(0, holder);
    return inner ? Ease::create(inner, args.real(1)) : nullptr;
}

using Builder = Action* (*)(const Arguments& args);

// Missing arguments: durations, coordinates, angles, heights, colours and opacities read as
// 0, scale factors and counts as 1, an ease rate as the curve's default; a missing action
// leaves nothing to build.
const std::map<std::string_view, Builder>& builders() {
    // Filled on the first call and shared afterwards. An entry added here is at once known to both
    // build and actionNames; its key must outlive the table, as a string literal does, because the
    // map stores only a view of it.
    static const std::map<std::string_view, Builder> table = {
        {"Sequence", [](const Arguments& a) -> Action* { return Sequence::create(raw(finiteMembers(a))); }},
        {"Spawn", [](const Arguments& a) -> Action* { return Spawn::create(raw(finiteMembers(a))); }},
        {"DelayTime", [](const Arguments& a) -> Action* { return DelayTime::create(a.real(0)); }},
        {"ScaleTo",
         [](const Arguments& a) -> Action* {
             // The two factors fall back separately: "ScaleTo[2,3]" passes 3 and 1, not 3 for
             // both.
             return ScaleTo::create(a.real(0), a.real(1, 1), a.real(2, 1));
         }},
        {"ScaleBy",
         [](const Arguments& a) -> Action* {
             return ScaleBy::create(a.real(0), a.real(1, 1), a.real(2, 1));
         }},
        {"SkewTo",
         [](const Arguments& a) -> Action* { return SkewTo::create(a.real(0), a.real(1), a.real(2)); }},
        {"SkewBy",
         [](const Arguments& a) -> Action* { return SkewBy::create(a.real(0), a.real(1), a.real(2)); }},
        {"MoveTo",
         [](const Arguments& a) -> Action* {
             return MoveTo::create(a.real(0), Point(a.real(1), a.real(2)));
         }},
        {"MoveBy",
         [](const Arguments& a) -> Action* {
             return MoveBy::create(a.real(0), Point(a.real(1), a.real(2)));
         }},
        {"RotateTo", [](const Arguments& a) -> Action* { return RotateTo::create(a.real(0), a.real(1)); }},
        {"RotateBy", [](const Arguments& a) -> Action* { return RotateBy::create(a.real(0), a.real(1)); }},
        {"JumpTo",
         [](const Arguments& a) -> Action* {
             // The arguments are duration, x, y, height and number of jumps. The number is read as
             // an integer and may therefore be a range such as "1..3".
             return JumpTo::create(a.real(0), Point(a.real(1), a.real(2)), a.real(3), a.integer(4, 1));
         }},
        {"JumpBy",
         [](const Arguments& a) -> Action* {
             return JumpBy::create(a.real(0), Point(a.real(1), a.real(2)), a.real(3), a.integer(4, 1));
         }},
        {"Blink", [](const Arguments& a) -> Action* { return Blink::create(a.real(0), a.integer(1, 1)); }},
        {"FadeTo",
         [](const Arguments& a) -> Action* { return FadeTo::create(a.real(0), colorByte(a.integer(1))); }},
        {"FadeIn", [](const Arguments& a) -> Action* { return FadeIn::create(a.real(0)); }},
        {"FadeOut", [](const Arguments& a) -> Action* { return FadeOut::create(a.real(0)); }},
        {"TintTo",
         [](const Arguments& a) -> Action* {
             return TintTo::create(a.real(0), colorByte(a.integer(1)), colorByte(a.integer(2)),
                                   colorByte(a.integer(3)));
         }},
        {"TintBy",
         [](const Arguments& a) -> Action* {
             return TintBy::create(a.real(0), colorDelta(a.integer(1)), colorDelta(a.integer(2)),
                                   colorDelta(a.integer(3)));
         }},
        {"RepeatForever",
         [](const Arguments& a) -> Action* {
             ActionPointer holder;
             // Requires an ActionInterval, so an inner action of another kind is reported and
             // nothing is built.
             ActionInterval* inner = a.interval(0, holder);
             return inner ? RepeatForever::create(inner) : nullptr;
         }},
        {"Repeat",
         [](const Arguments& a) -> Action* {
             // Unlike RepeatForever, this takes any inner action that builds, without asking for
             // an ActionInterval.
             ActionPointer inner = a.action(0);
             return inner ? Repeat::create(inner, a.integer(1, 1)) : nullptr;
         }},
        {"EaseIn", buildRateEase<EaseIn>},
        {"EaseOut", buildRateEase<EaseOut>},
        {"EaseInOut", buildRateEase<EaseInOut>},
        {"BounceIn", buildEase<EaseBounceIn>},
        {"BounceOut", buildEase<EaseBounceOut>},
        {"BounceInOut", buildEase<EaseBounceInOut>},
        {"BackIn", buildEase<EaseBackIn>},
        {"BackOut", buildEase<EaseBackOut>},
        {"BackInOut", buildEase<EaseBackInOut>},
        {"SineIn", buildEase<EaseSineIn>},
        {"SineOut", buildEase<EaseSineOut>},
        {"SineInOut", buildEase<EaseSineInOut>},
        {"Animate", buildAnimate},
        {"RemoveSelf", [](const Arguments&) -> Action* { return RemoveSelf::create(); }},
        {"Show", [](const Arguments&) -> Action* { return Show::create(); }},
        {"Hide", [](const Arguments&) -> Action* { return Hide::create(); }},
        {"Enable", [](const Arguments&) -> Action* { return ActionEnable::create(); }},
        {"Disable", [](const Arguments&) -> Action* { return ActionDisable::create(); }},
    };
    return table;
}

// The name before the first "[", and the text up to its matching "]" cut at the commas
// outside inner brackets (always at least one, possibly empty, argument). An unmatched
// bracket runs to the end of the text.
std::string_view splitAction(std::string_view text, std::vector<std::string>& args) {
    // Text without a bracket yields an empty name, which no entry matches, so even an action
    // without arguments needs its brackets: "Show[]", not "Show".
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos) {
        return {};
    }
    int depth = 0;
    std::size_t begin = open + 1;
    std::size_t end = text.size();
    // Starting at the opening bracket itself brings the depth to 1, the level at which commas
    // separate arguments. In "Repeat[MoveTo[1,10,20],3]" the inner commas are at depth 2, so the
    // cuts give "MoveTo[1,10,20]" and "3".
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') {
            ++depth;
        } else if (c == ']' && --depth == 0) {
            // Whatever follows the matching bracket is ignored.
            end = i;
            break;
        } else if (c == ',' && depth == 1) {
            args.emplace_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    // The last argument has no comma after it and is added here; for "Show[]" it is the empty
    // text.
    args.emplace_back(text.substr(begin, end - begin));
    return text.substr(0, open);
}

ActionPointer build(const std::string& text, int nesting) {
    // Checked before the text is split, so endlessly nested input stops the recursion early. The
    // outermost action is level 0 and level 64 is the last one built.
    if (!SW_CONTENT_ERROR(nesting <= kMaxActionNesting)) {
        log("xmlLoader: actions nested deeper than %d levels in [%s]", kMaxActionNesting, text.c_str());
        return nullptr;
    }
    std::vector<std::string> list;
    // The name is a view into text, which therefore has to stay unchanged until the lookup and the
    // log below are done.
    const std::string_view name = splitAction(text, list);
    const auto& table = builders();
    auto it = table.find(name);
    if (it == table.end()) {
        log_once("undefinited action type [%.*s] \naction string: \n%s", int(name.size()), name.data(),
                 text.c_str());
        return nullptr;
    }
    // The table's own key is passed on instead of name, because it does not depend on the lifetime
    // of text.
    return it->second(Arguments(it->first, std::move(list), nesting));
}

} // namespace

// The names come in the map's sorted order, not in the order in which the table lists them.
std::vector<std::string_view> actionNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : builders()) {
        names.push_back(entry.first);
    }
    return names;
}

ActionPointer load_action(const std::string& text) {
    std::string compact = text;
    // Blanks are removed everywhere, even inside names, and before the macros are expanded, so
    // text that an expansion brings in is not filtered here.
    std::erase_if(compact, [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
    return build(macros::parse(compact), 0);
}

} // namespace sw::xmlLoader
