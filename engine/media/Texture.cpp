/*
 * Creates textures from decoded images and looks after the backend handle, which is destroyed
 * through the callback stored with it.
 */
#include "media/Texture.h"

namespace sw {

Texture* Texture::createWithImage(Image image, const std::string& path) {
    // The product is formed in size_t, since width * height * 4 can overflow int.
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return nullptr;
    }
    auto* t = new Texture();
    t->_width = image.width;
    t->_height = image.height;
    t->_image = std::move(image);
    t->_path = path;
    return t;
}

void Texture::setAntiAlias(bool on) {
    if (on != _antiAlias) {
        _antiAlias = on;
        _filterDirty = true;
    }
}

void Texture::setBackendHandle(void* handle, std::function<void(void*)> destroy) {
    // The old handle goes to its own callback before either is overwritten.
    if (_backendHandle && _destroyHandle) {
        _destroyHandle(_backendHandle);
    }
    _backendHandle = handle;
    _destroyHandle = std::move(destroy);
}

Texture::~Texture() {
    if (_backendHandle && _destroyHandle) {
        _destroyHandle(_backendHandle);
    }
}

} // namespace sw
