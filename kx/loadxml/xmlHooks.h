#pragma once

#include <functional>
#include <string>

namespace sw {

class SpriteFrame;

// Services of other framework modules that the loader and the property table call through
// replaceable functions, so they work without those modules and tests can stand in for
// them. Installing an empty function restores the default.
namespace xmlLoader {

// The sprite frame an image name stands for, or null. The default takes the image file
// whole through the texture cache; the image manager installs a look-up that tries its
// atlas frames ("atlas::frame") first.
using FrameLookup = std::function<SpriteFrame*(const std::string& name)>;
void setFrameLookup(FrameLookup lookup);
SpriteFrame* findSpriteFrame(const std::string& name);
// The default look-up: a frame covering the whole image file, or null when it does not load.
SpriteFrame* imageFileFrame(const std::string& path);

// The translation of a text by the language service. The default returns the text itself.
using Translator = std::function<std::string(const std::string& text)>;
void setTranslator(Translator translator);
std::string translate(const std::string& text);

} // namespace xmlLoader

} // namespace sw
