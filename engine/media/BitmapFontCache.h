#pragma once

#include <string>
#include <unordered_map>

namespace sw {

class BitmapFont;

// Bitmap fonts by resolved path, each loaded once. The cache holds a reference to each;
// labels retain the fonts they use, so purge() is safe while labels live.
class BitmapFontCache {
public:
    static BitmapFontCache& instance();

    // Null (logged by the loader) when the font does not load; failures are not cached.
    BitmapFont* getFont(const std::string& path);
    std::size_t getFontCount() const { return _fonts.size(); }
    void purge();

    ~BitmapFontCache();
    BitmapFontCache(const BitmapFontCache&) = delete;
    BitmapFontCache& operator=(const BitmapFontCache&) = delete;

private:
    BitmapFontCache() = default;

    std::unordered_map<std::string, BitmapFont*> _fonts;
};

} // namespace sw
