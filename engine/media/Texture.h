#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sw {

// A decoded image: RGBA, 8 bits per channel, straight (not premultiplied) alpha, rows top
// to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
};

// An image the renderer can draw. The pixels stay in memory until a backend has uploaded
// them (the null backend never does, so headless sizes are still real).
class Texture : public Ref {
public:
    // Returns a texture with a count of 1 (not autoreleased); null for an empty image.
    static Texture* createWithImage(Image image, const std::string& path = {});

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Points equal pixels: the content scale factor is 1.
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    const std::string& getPath() const { return _path; }

    // Linear filtering when true (the default), nearest when false.
    void setAntiAlias(bool on);
    bool isAntiAlias() const { return _antiAlias; }

    // Backend side: the pixels until uploaded, and the backend's own handle.
    const Image& getImage() const { return _image; }
    void dropImage() { _image = Image{}; }
    void* getBackendHandle() const { return _backendHandle; }
    // `destroy` is called with the handle when the texture dies or the handle is replaced.
    void setBackendHandle(void* handle, std::function<void(void*)> destroy);
    // Set by setAntiAlias so a backend can re-apply the filter mode to its handle.
    bool isFilterDirty() const { return _filterDirty; }
    void clearFilterDirty() { _filterDirty = false; }

    ~Texture() override;

private:
    Texture() = default;

    Image _image;
    int _width = 0;
    int _height = 0;
    std::string _path;
    bool _antiAlias = true;
    bool _filterDirty = false;
    void* _backendHandle = nullptr;
    std::function<void(void*)> _destroyHandle;
};

} // namespace sw
