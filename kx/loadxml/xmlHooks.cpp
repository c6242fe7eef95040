/*
 * Routes sprite frame look-ups and translations through replaceable process-wide functions; while
 * none is installed, a look-up loads the image file whole and a translation returns its text
 * unchanged.
 */
#include "loadxml/xmlHooks.h"

#include "media/SpriteFrame.h"

namespace sw::xmlLoader {

namespace {

FrameLookup frameLookup;
Translator translator;

} // namespace

void setFrameLookup(FrameLookup lookup) {
    frameLookup = std::move(lookup);
}

SpriteFrame* findSpriteFrame(const std::string& name) {
    return frameLookup ? frameLookup(name) : imageFileFrame(name);
}

SpriteFrame* imageFileFrame(const std::string& path) {
    return SpriteFrame::createWithFile(path);
}

void setTranslator(Translator function) {
    translator = std::move(function);
}

std::string translate(const std::string& text) {
    return translator ? translator(text) : text;
}

} // namespace sw::xmlLoader
