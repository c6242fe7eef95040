/*
 * Reads the parameters of a particle emitter from a property list. A table maps file keys to
 * member pointers, and std::visit picks the conversion from the member's type, so a value of the
 * wrong kind fails with a message naming its key. The two enum settings are words and take a
 * separate path. Parsing fills a local description that replaces the caller's only on success;
 * loading from disk adds the logging and the search for the texture.
 */
#include "media/ParticleDescription.h"

#include "base/Log.h"
#include "media/PropertyList.h"
#include "system/FileUtils.h"

#include <cmath>
#include <variant>

namespace sw {

namespace {

using P = ParticleDescription;
using Member = std::variant<float P::*, int P::*, Point P::*, Color4F P::*, std::string P::*>;

// Ties a file key to the member it fills. The member's type alone decides what kind of value the
// file must hold.
struct Field {
    const char* key;
    Member member;
};

// A new number, point, colour or string parameter needs only a row here. "mode" and "blend" are
// left out because Member has no enum alternative; readEnum() handles them.
const Field kFields[] = {
    {"totalParticles", &P::totalParticles},
    {"duration", &P::duration},
    {"emissionRate", &P::emissionRate},
    {"positionVariance", &P::positionVar},
    {"angle", &P::angle},
    {"angleVariance", &P::angleVar},
    {"life", &P::life},
    {"lifeVariance", &P::lifeVar},
    {"startSize", &P::startSize},
    {"startSizeVariance", &P::startSizeVar},
    {"endSize", &P::endSize},
    {"endSizeVariance", &P::endSizeVar},
    {"startSpin", &P::startSpin},
    {"startSpinVariance", &P::startSpinVar},
    {"endSpin", &P::endSpin},
    {"endSpinVariance", &P::endSpinVar},
    {"startColor", &P::startColor},
    {"startColorVariance", &P::startColorVar},
    {"endColor", &P::endColor},
    {"endColorVariance", &P::endColorVar},
    {"gravity", &P::gravity},
    {"speed", &P::speed},
    {"speedVariance", &P::speedVar},
    {"radialAcceleration", &P::radialAccel},
    {"radialAccelerationVariance", &P::radialAccelVar},
    {"tangentialAcceleration", &P::tangentialAccel},
    {"tangentialAccelerationVariance", &P::tangentialAccelVar},
    {"startRadius", &P::startRadius},
    {"startRadiusVariance", &P::startRadiusVar},
    {"endRadius", &P::endRadius},
    {"endRadiusVariance", &P::endRadiusVar},
    {"rotatePerSecond", &P::rotatePerSecond},
    {"rotatePerSecondVariance", &P::rotatePerSecondVar},
    {"texture", &P::textureFileName},
};

// Visitor for Member: each overload checks the value's type, stores it through the member pointer
// and returns false when it does not fit. An alternative added to Member does not compile until it
// has an overload here.
struct Overloads {
    const PlistValue& value;
    P& out;

    bool operator()(float P::*m) const {
        if (value.type != PlistValue::Type::Number) {
            return false;
        }
        out.*m = float(value.number);
        return true;
    }
    bool operator()(int P::*m) const {
        // Plist numbers arrive as doubles, so 100.0 passes while 1.5 and -1 do not. NaN fails too,
        // as it differs from its own floor, and the upper bound keeps the conversion to int in
        // range.
        if (value.type != PlistValue::Type::Number || value.number < 0 ||
            value.number != std::floor(value.number) || value.number > 1e9) {
            return false;
        }
        out.*m = int(value.number);
        return true;
    }
    bool operator()(Point P::*m) const {
        return value.type == PlistValue::Type::String && parsePlistPoint(value.string, out.*m);
    }
    bool operator()(Color4F P::*m) const {
        return value.type == PlistValue::Type::String && parsePlistColor(value.string, out.*m);
    }
    bool operator()(std::string P::*m) const {
        if (value.type != PlistValue::Type::String) {
            return false;
        }
        out.*m = value.string;
        return true;
    }
};

// The cases follow the order of the alternatives in Member, because index() is a position; reorder
// one and the other must follow, or the messages describe the wrong type.
const char* expectation(const Member& member) {
    switch (member.index()) {
    case 0:
        return "a <real>";
    case 1:
        return "a whole, non-negative number";
    case 2:
        return "a <string> \"{x,y}\"";
    case 3:
        return "a <string> \"{r,g,b,a}\"";
    default:
        return "a <string>";
    }
}

// Expects `key` to be "mode" or "blend": whatever is not "mode" is read as a blend name. Returns
// false, with `out` unchanged, for a value that is not a string or not a listed word.
bool readEnum(const PlistValue& value, P& out, const std::string& key) {
    if (value.type != PlistValue::Type::String) {
        return false;
    }
    const std::string& s = value.string;
    if (key == "mode") {
        if (s != "gravity" && s != "radius") {
            return false;
        }
        out.mode = s == "gravity" ? EmitterMode::Gravity : EmitterMode::Radius;
        return true;
    }
    if (s == "alpha") {
        out.blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    } else if (s == "additive") {
        out.blend = BlendFunc::ADDITIVE;
    } else if (s == "premultiplied") {
        out.blend = BlendFunc::ALPHA_PREMULTIPLIED;
    } else if (s == "opaque") {
        out.blend = BlendFunc::DISABLE;
    } else {
        return false;
    }
    return true;
}

} // namespace

bool parseParticleDescription(const std::string& text, ParticleDescription& out, std::string* error) {
    auto fail = [error](std::string message) {
        if (error) {
            *error = std::move(message);
        }
        return false;
    };
    PlistValue root;
    std::string plistError;
    if (!parsePropertyList(text, root, &plistError)) {
        return fail(plistError);
    }
    if (root.type != PlistValue::Type::Dict) {
        return fail("the top value is not a <dict>");
    }
    ParticleDescription parsed;
    bool rateGiven = false;
    // Entries are applied in file order, so a repeated key ends up with its last value.
    for (const auto& [key, value] : root.dict) {
        if (key == "mode" || key == "blend") {
            if (!readEnum(value, parsed, key)) {
                return fail("key '" + key + "': expected " +
                            (key == "mode" ? "\"gravity\" or \"radius\""
                                           : "\"alpha\", \"additive\", \"premultiplied\" or \"opaque\""));
            }
            continue;
        }
        for (const Field& field : kFields) {
            if (key == field.key) {
                if (!std::visit(Overloads{value, parsed}, field.member)) {
                    return fail("key '" + key + "': expected " + expectation(field.member));
                }
                rateGiven = rateGiven || key == "emissionRate";
                break;
            }
        }
    }
    if (!rateGiven) {
        // Worked out after the loop because keys may come in any order and either input may be a
        // default: 200 particles with a life of 4 give 50 per second. The test on life avoids
        // dividing by zero.
        parsed.emissionRate = parsed.life > 0 ? float(parsed.totalParticles) / parsed.life : 0;
    }
    // Plain text has no directory to search, so the path starts as the bare name;
    // loadParticleDescription() may replace it.
    parsed.texturePath = parsed.textureFileName;
    out = std::move(parsed);
    return true;
}

bool loadParticleDescription(const std::string& path, ParticleDescription& out) {
    FileUtils& files = FileUtils::instance();
    const std::string fullPath = files.fullPathForFilename(path);
    // A path that does not resolve becomes empty text, so missing and empty files share the one
    // message below.
    std::string text = fullPath.empty() ? std::string() : files.getStringFromFile(fullPath);
    if (text.empty()) {
        log("ParticleDescription '%s': file not found or empty", path.c_str());
        return false;
    }
    std::string error;
    ParticleDescription parsed;
    if (!parseParticleDescription(text, parsed, &error)) {
        log("ParticleDescription '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    if (!parsed.textureFileName.empty()) {
        // Keeps the directory with its slash: "fx/fire.plist" gives "fx/". Without a slash, npos +
        // 1 wraps to 0 and the prefix is empty.
        std::string beside = fullPath.substr(0, fullPath.find_last_of('/') + 1) + parsed.textureFileName;
        if (files.isFileExist(beside)) {
            parsed.texturePath = beside;
        }
    }
    out = std::move(parsed);
    return true;
}

} // namespace sw
