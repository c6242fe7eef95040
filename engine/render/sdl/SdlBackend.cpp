#include "render/sdl/SdlBackend.h"

#include "base/Log.h"
#include "media/ImageDecoder.h"
#include "render/sdl/FadedCopy.h"
#include "system/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sw {

static_assert(sizeof(Color4B) == sizeof(SDL_Color) && offsetof(Color4B, a) == offsetof(SDL_Color, a),
              "vertex colours are handed to SDL as they are");

// A tinted copy of one rectangle of a texture. The software renderer blends a colour-modulated
// copy pixel by pixel; a large sprite whose tint stays the same from frame to frame is drawn
// from this copy instead, unmodulated, which is a plain copy for opaque texels. A scaled
// sprite's copy is already stretched to its size in pixels, so that it is drawn unscaled, with
// its opacity (if any) as the only modulation: off-screen the backend blends that itself, with
// SDL's arithmetic, which SDL does in a slow generic loop.
struct SdlBackend::TintedCopy {
    enum class State {
        Seen,       // asked for once: a tint seen in one frame only may be animating
        Ready,      // `handle` or `faded` holds the tinted texels
        Unsuitable, // partly transparent texels: the copy would blend with other rounding
    };
    SDL_Rect source; // texels of the texture
    int width;       // the copy's size in pixels: the source's unless scaled
    int height;
    Color4B color;
    State state;
    SDL_Texture* handle;
    uint64_t lastFrame;               // the frame it was last asked for
    std::unique_ptr<FadedCopy> faded; // instead of `handle`: a faded copy blended off-screen
};

// What a texture holds as its backend handle while this backend has it uploaded.
struct SdlBackend::Upload {
    SdlBackend* owner;
    Texture* texture;
    SDL_Texture* handle; // null when the upload failed: the texture is then not drawn
    std::vector<TintedCopy> tinted;
};

namespace {

const char* kTag = "render";

SDL_BlendMode toSdlBlendMode(const BlendFunc& blend) {
    if (blend.dst == BlendFactor::Zero) {
        return SDL_BLENDMODE_NONE;
    }
    if (blend.dst == BlendFactor::One) {
        return SDL_BLENDMODE_ADD;
    }
    if (blend.src == BlendFactor::DstColor) {
        return SDL_BLENDMODE_MOD;
    }
    // ALPHA_PREMULTIPLIED lands here too: our images hold straight alpha, so SDL's
    // straight-alpha blend is the equation that draws them right.
    return SDL_BLENDMODE_BLEND;
}

// SDL's blitters for modulated (tinted, faded) copies are generated for a few 32-bit target
// layouts, ARGB8888 among them and RGBA32 not: onto RGBA32 every such copy falls to SDL's
// generic per-pixel path, about three times slower, with the same arithmetic. The software
// renderer therefore draws in ARGB8888, and holds its textures in the same layout so that
// unmodulated blends keep their fast path too.
constexpr Uint32 kSoftwareFormat = SDL_PIXELFORMAT_ARGB8888;

// Below this many pixels a modulated blend costs too little to be worth a tinted copy.
constexpr int kMinTintedCopyArea = 64 * 64;
// A stretched copy may be far larger than its texels; above this many pixels (4 bytes each)
// the sprite is drawn scaled as before.
constexpr int kMaxScaledCopyArea = 768 * 768;

bool wholeNumber(float value, int& out) {
    const float nearest = std::round(value);
    if (!(std::fabs(value - nearest) <= 1e-3f) || std::fabs(nearest) > 1e8f) {
        return false;
    }
    out = int(nearest);
    return true;
}

SDL_ScaleMode scaleModeOf(const Texture& texture) {
    return texture.isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

KeyCode keyCodeFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_f:
        return KeyCode::F;
    case SDLK_p:
        return KeyCode::P;
    default:
        return KeyCode::None;
    }
}

// Without its icon the window shows the desktop's generic one, so a missing or damaged
// picture is a log line and the window opens all the same.
void setWindowIcon(SDL_Window* window, const std::string& icon) {
    if (icon.empty()) {
        return;
    }
    FileUtils& files = FileUtils::instance();
    std::string path = files.fullPathForFilename(icon);
    std::string error = "file not found";
    Image image;
    if (!path.empty() && decodeImage(files.getDataFromFile(path), image, &error)) {
        if (SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                   image.width * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
            return;
        }
        error = SDL_GetError();
    }
    if (path.empty()) {
        path = icon.front() == '/' ? icon : files.getResourceRoot() + icon;
    }
    logTagged(LogLevel::Warning, kTag, "SdlBackend: no window icon: %s: %s", path.c_str(), error.c_str());
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(const Options& options) {
    if (options.width <= 0 || options.height <= 0) {
        logTagged(LogLevel::Error, kTag, "SdlBackend: invalid frame size %dx%d", options.width,
                  options.height);
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (options.offscreen) {
        backend->_surface =
            SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, kSoftwareFormat);
        if (!backend->_surface) {
            logTagged(LogLevel::Error, kTag, "SdlBackend: cannot create a %dx%d off-screen surface: %s",
                      options.width, options.height, SDL_GetError());
            return nullptr;
        }
        backend->_renderer = SDL_CreateSoftwareRenderer(backend->_surface);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            logTagged(LogLevel::Error, kTag, "SdlBackend: no video driver, cannot open a window: %s",
                      SDL_GetError());
            return nullptr;
        }
        backend->_videoStarted = true;
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
        flags |= options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        backend->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!backend->_window) {
            logTagged(LogLevel::Error, kTag, "SdlBackend: cannot open a %dx%d window: %s", options.width,
                      options.height, SDL_GetError());
            return nullptr;
        }
        setWindowIcon(backend->_window, options.icon);
        Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        backend->_renderer = SDL_CreateRenderer(backend->_window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!backend->_renderer) {
            logTagged(LogLevel::Info, kTag, "SdlBackend: no accelerated renderer (%s), drawing in software",
                      SDL_GetError());
            backend->_renderer = SDL_CreateRenderer(backend->_window, -1, SDL_RENDERER_SOFTWARE | vsync);
        }
    }
    if (!backend->_renderer) {
        logTagged(LogLevel::Error, kTag, "SdlBackend: cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    backend->_software =
        SDL_GetRendererInfo(backend->_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    backend->updateFrameSize();
    return backend;
}

SdlBackend::~SdlBackend() {
    // Detaching calls destroyUpload for each, which must not edit the set being walked.
    auto uploads = std::move(_uploads);
    _uploads.clear();
    for (Upload* upload : uploads) {
        upload->texture->setBackendHandle(nullptr, {});
    }
    if (_renderer) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface) {
        SDL_FreeSurface(_surface);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    if (_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlBackend::updateFrameSize() {
    if (_surface) {
        _frameWidth = _surface->w;
        _frameHeight = _surface->h;
        return;
    }
    SDL_GetRendererOutputSize(_renderer, &_frameWidth, &_frameHeight);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    _pointerScaleX = windowWidth > 0 ? float(_frameWidth) / float(windowWidth) : 1;
    _pointerScaleY = windowHeight > 0 ? float(_frameHeight) / float(windowHeight) : 1;
}

void SdlBackend::beginFrame(const Viewport& viewport, const Color4B& clearColor) {
    _state = FrameState::Drawing;
    ++_frame;
    dropUnusedTintedCopies();
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);

    // Show-all centres the design area, so the bars on opposite sides are equal.
    SDL_Rect area;
    area.x = int(std::lround(viewport.offsetX));
    area.y = int(std::lround(viewport.offsetY));
    area.w = viewport.frameWidth - 2 * area.x;
    area.h = viewport.frameHeight - 2 * area.y;
    _skipFrame = area.w <= 0 || area.h <= 0 || !(viewport.scale > 0);
    if (_skipFrame) {
        return;
    }
    // Clipping to the design area keeps the letterbox black whatever is drawn.
    SDL_RenderSetViewport(_renderer, &area);
    _areaX = area.x;
    _areaY = area.y;
    _areaWidth = area.w;
    _areaHeight = area.h;
    _scale = viewport.scale;
    _toPixelX = viewport.offsetX - float(area.x);
    _toPixelY = float(viewport.frameHeight) - viewport.offsetY - float(area.y);
    if (!(clearColor == Color4B(0, 0, 0, 255))) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderFillRect(_renderer, nullptr);
    }
}

SdlBackend::Upload* SdlBackend::uploadFor(Texture* texture) {
    auto* upload = static_cast<Upload*>(texture->getBackendHandle());
    if (upload && _uploads.count(upload)) {
        if (texture->isFilterDirty() && upload->handle) {
            SDL_SetTextureScaleMode(upload->handle, scaleModeOf(*texture));
            texture->clearFilterDirty();
        }
        return upload;
    }
    // Not ours (never uploaded, or uploaded by another backend): upload it here.
    upload = new Upload{this, texture, nullptr, {}};
    const Image& image = texture->getImage();
    if (image.empty()) {
        logTagged(LogLevel::Error, kTag, "SdlBackend: texture '%s' has no pixels to upload; not drawn",
                  texture->getPath().c_str());
    } else {
        upload->handle = createTexture(image.pixels.data(), image.width, image.height);
        if (!upload->handle) {
            logTagged(LogLevel::Error, kTag, "SdlBackend: cannot upload texture '%s' (%dx%d): %s; not drawn",
                      texture->getPath().c_str(), image.width, image.height, SDL_GetError());
        } else {
            SDL_SetTextureScaleMode(upload->handle, scaleModeOf(*texture));
        }
    }
    // A failed upload is kept too, so it is reported once and not retried every frame.
    _uploads.insert(upload);
    texture->setBackendHandle(upload, &SdlBackend::destroyUpload);
    texture->clearFilterDirty();
    return upload;
}

uint32_t SdlBackend::textureFormat() const {
    return _software ? kSoftwareFormat : Uint32(SDL_PIXELFORMAT_RGBA32);
}

SDL_Texture* SdlBackend::createTexture(const uint8_t* rgba, int width, int height) {
    const Uint32 format = textureFormat();
    std::vector<uint8_t> converted;
    const void* pixels = rgba;
    if (format != SDL_PIXELFORMAT_RGBA32) {
        converted.resize(std::size_t(width) * std::size_t(height) * 4);
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, format, converted.data(),
                          width * 4);
        pixels = converted.data();
    }
    SDL_Texture* handle = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (handle && SDL_UpdateTexture(handle, nullptr, pixels, width * 4) != 0) {
        SDL_DestroyTexture(handle);
        handle = nullptr;
    }
    return handle;
}

void SdlBackend::destroyUpload(void* handle) {
    auto* upload = static_cast<Upload*>(handle);
    upload->owner->_uploads.erase(upload);
    upload->owner->_tintedUploads.erase(upload);
    for (TintedCopy& copy : upload->tinted) {
        if (copy.handle) {
            SDL_DestroyTexture(copy.handle);
        }
    }
    if (upload->handle) {
        SDL_DestroyTexture(upload->handle);
    }
    delete upload;
}

bool SdlBackend::copyableQuad(const Vertex* vertices, const uint16_t* indices, const Texture& texture,
                              SDL_Rect& source, SDL_Rect& dest) const {
    // The renderer's quads: corners bottom-left, bottom-right, top-left, top-right, drawn as
    // the triangles (bl, br, tl) and (tl, br, tr).
    const uint16_t bl = indices[0], br = indices[1], tl = indices[2], tr = indices[5];
    if (indices[3] != tl || indices[4] != br) {
        return false;
    }
    const Color4B color = vertices[bl].color;
    if (color == Color4B(255, 255, 255, 255) || !(vertices[br].color == color) ||
        !(vertices[tl].color == color) || !(vertices[tr].color == color)) {
        return false;
    }
    auto x = [this](uint16_t k) { return _positions[std::size_t(k) * 2]; };
    auto y = [this](uint16_t k) { return _positions[std::size_t(k) * 2 + 1]; };
    const Vertex &vbl = vertices[bl], &vbr = vertices[br], &vtl = vertices[tl], &vtr = vertices[tr];
    // Exact equality: an unrotated transform gives the corners of a side the same coordinate.
    if (x(bl) != x(tl) || x(br) != x(tr) || y(bl) != y(br) || y(tl) != y(tr) || vbl.uv.x != vtl.uv.x ||
        vbr.uv.x != vtr.uv.x || vbl.uv.y != vbr.uv.y || vtl.uv.y != vtr.uv.y) {
        return false;
    }
    const auto texW = float(texture.getPixelsWide()), texH = float(texture.getPixelsHigh());
    int left, top, right, bottom, u0, v0, u1, v1;
    if (!wholeNumber(x(tl), left) || !wholeNumber(y(tl), top) || !wholeNumber(x(br), right) ||
        !wholeNumber(y(br), bottom) || !wholeNumber(vtl.uv.x * texW, u0) ||
        !wholeNumber(vtl.uv.y * texH, v0) || !wholeNumber(vbr.uv.x * texW, u1) ||
        !wholeNumber(vbr.uv.y * texH, v1)) {
        return false;
    }
    // Same orientation on both sides: not flipped.
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0 || u1 <= u0 || v1 <= v0 || width > 1 << 15 || height > 1 << 15 ||
        width * height < kMinTintedCopyArea || u0 < 0 || v0 < 0 || u1 > texture.getPixelsWide() ||
        v1 > texture.getPixelsHigh()) {
        return false;
    }
    source = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
    dest = SDL_Rect{left, top, width, height};
    if (source.w == width && source.h == height) {
        // An unscaled copy is drawn unmodulated, so the opacity must be whole.
        return color.a == 255;
    }
    // SDL stretches a copy clipped by the viewport or the clip rectangle in whole texels, with
    // other pixels than a whole stretch: only a sprite wholly inside both is stretched ahead.
    SDL_Rect inside{0, 0, _areaWidth, _areaHeight};
    if (SDL_RenderIsClipEnabled(_renderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(_renderer, &clip);
        SDL_IntersectRect(&inside, &clip, &inside);
    }
    return width * height <= kMaxScaledCopyArea && left >= inside.x && top >= inside.y &&
           right <= inside.x + inside.w && bottom <= inside.y + inside.h;
}

SdlBackend::TintedCopy* SdlBackend::tintedCopyFor(Upload& upload, const SDL_Rect& source,
                                                  const SDL_Rect& dest, const Color4B& color) {
    auto copy = std::find_if(upload.tinted.begin(), upload.tinted.end(), [&](const TintedCopy& c) {
        return c.color == color && c.source.x == source.x && c.source.y == source.y &&
               c.source.w == source.w && c.source.h == source.h && c.width == dest.w && c.height == dest.h;
    });
    if (copy == upload.tinted.end()) {
        upload.tinted.push_back(
            TintedCopy{source, dest.w, dest.h, color, TintedCopy::State::Seen, nullptr, _frame, nullptr});
        _tintedUploads.insert(&upload);
        return nullptr;
    }
    if (copy->state == TintedCopy::State::Seen && copy->lastFrame + 1 == _frame) {
        if (source.w == dest.w && source.h == dest.h) {
            copy->handle = makeTintedCopy(*upload.texture, source, color);
        } else {
            makeScaledCopy(*copy, *upload.texture);
        }
        copy->state = copy->handle || copy->faded ? TintedCopy::State::Ready : TintedCopy::State::Unsuitable;
    }
    copy->lastFrame = _frame;
    return copy->state == TintedCopy::State::Ready ? &*copy : nullptr;
}

SDL_Texture* SdlBackend::makeTintedCopy(const Texture& texture, const SDL_Rect& source,
                                        const Color4B& color) {
    const Image& image = texture.getImage();
    if (image.width != texture.getPixelsWide() || image.height != texture.getPixelsHigh()) {
        return nullptr;
    }
    std::vector<uint8_t> tinted(std::size_t(source.w) * std::size_t(source.h) * 4);
    uint8_t* out = tinted.data();
    for (int row = 0; row < source.h; ++row) {
        const uint8_t* in =
            &image.pixels[(std::size_t(source.y + row) * std::size_t(image.width) + std::size_t(source.x)) *
                          4];
        for (int column = 0; column < source.w; ++column, in += 4, out += 4) {
            // A partly transparent texel would be blended by SDL's unmodulated path, whose
            // rounding differs from its modulated one; opaque and clear texels come out the same.
            if (in[3] != 0 && in[3] != 255) {
                return nullptr;
            }
            // SDL's colour modulation, truncating.
            out[0] = uint8_t(in[0] * color.r / 255);
            out[1] = uint8_t(in[1] * color.g / 255);
            out[2] = uint8_t(in[2] * color.b / 255);
            out[3] = in[3];
        }
    }
    SDL_Texture* handle = createTexture(tinted.data(), source.w, source.h);
    if (handle) {
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    }
    return handle;
}

void SdlBackend::makeScaledCopy(TintedCopy& copy, const Texture& texture) {
    const SDL_Rect& source = copy.source;
    const int width = copy.width, height = copy.height;
    const Color4B color = copy.color;
    const Image& image = texture.getImage();
    if (image.width != texture.getPixelsWide() || image.height != texture.getPixelsHigh()) {
        return;
    }
    // The stretch SDL makes of a modulated scaled copy: the texels, unmodulated, stretched
    // to the destination in the texture's layout and sampling; then the blit modulates it.
    SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormat(0, source.w, source.h, 32, kSoftwareFormat);
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kSoftwareFormat);
    SDL_Texture* handle = nullptr;
    bool suitable = texels && stretched && SDL_MUSTLOCK(texels) == 0 && SDL_MUSTLOCK(stretched) == 0;
    if (suitable) {
        const uint8_t* first =
            &image.pixels[(std::size_t(source.y) * std::size_t(image.width) + std::size_t(source.x)) * 4];
        suitable = SDL_ConvertPixels(source.w, source.h, SDL_PIXELFORMAT_RGBA32, first, image.width * 4,
                                     kSoftwareFormat, texels->pixels, texels->pitch) == 0;
    }
    if (suitable) {
        suitable = (texture.isAntiAlias() ? SDL_SoftStretchLinear(texels, nullptr, stretched, nullptr)
                                          : SDL_SoftStretch(texels, nullptr, stretched, nullptr)) == 0;
    }
    for (int row = 0; suitable && row < height; ++row) {
        auto* pixel = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(stretched->pixels) +
                                                std::ptrdiff_t(row) * stretched->pitch);
        for (int column = 0; column < width; ++column, ++pixel) {
            const Uint32 a = *pixel >> 24, r = (*pixel >> 16) & 0xff, g = (*pixel >> 8) & 0xff,
                         b = *pixel & 0xff;
            // Whole opacity leaves the copy unmodulated, whose blend rounds partly transparent
            // texels otherwise than the modulated one.
            if (color.a == 255 && a != 0 && a != 255) {
                suitable = false;
                break;
            }
            // SDL's colour modulation, truncating. The opacity stays a modulation of the copy:
            // folded into the texels it would take SDL's unmodulated blend, off by up to 2.
            *pixel = a << 24 | (r * color.r / 255) << 16 | (g * color.g / 255) << 8 | (b * color.b / 255);
        }
    }
    if (suitable && color.a < 255 && _surface && SDL_MUSTLOCK(_surface) == 0 &&
        _surface->format->format == kSoftwareFormat) {
        copy.faded = std::make_unique<FadedCopy>(stretched->pixels, stretched->pitch, width, height, color.a);
    } else if (suitable) {
        handle = SDL_CreateTexture(_renderer, kSoftwareFormat, SDL_TEXTUREACCESS_STATIC, width, height);
        if (handle && SDL_UpdateTexture(handle, nullptr, stretched->pixels, stretched->pitch) != 0) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
        }
    }
    if (handle) {
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(handle, color.a);
    }
    SDL_FreeSurface(texels);
    SDL_FreeSurface(stretched);
    copy.handle = handle;
}

std::size_t SdlBackend::tintedCopyCount() const {
    std::size_t count = 0;
    for (const Upload* upload : _tintedUploads) {
        count += std::size_t(
            std::count_if(upload->tinted.begin(), upload->tinted.end(),
                          [](const TintedCopy& copy) { return copy.state == TintedCopy::State::Ready; }));
    }
    return count;
}

void SdlBackend::dropUnusedTintedCopies() {
    for (auto it = _tintedUploads.begin(); it != _tintedUploads.end();) {
        std::vector<TintedCopy>& copies = (*it)->tinted;
        auto unused = std::remove_if(copies.begin(), copies.end(), [this](const TintedCopy& copy) {
            if (copy.lastFrame + 1 >= _frame) {
                return false;
            }
            if (copy.handle) {
                SDL_DestroyTexture(copy.handle);
            }
            return true;
        });
        copies.erase(unused, copies.end());
        it = copies.empty() ? _tintedUploads.erase(it) : std::next(it);
    }
}

void SdlBackend::drawGeometry(SDL_Texture* handle, const Vertex* vertices, int vertexCount,
                              const uint16_t* indices, int indexCount) {
    if (indexCount <= 0) {
        return;
    }
    int result =
        SDL_RenderGeometryRaw(_renderer, handle, _positions.data(), int(2 * sizeof(float)),
                              reinterpret_cast<const SDL_Color*>(&vertices[0].color), int(sizeof(Vertex)),
                              handle ? &vertices[0].uv.x : nullptr, handle ? int(sizeof(Vertex)) : 0,
                              vertexCount, indices, indexCount, int(sizeof(uint16_t)));
    if (result != 0 && !_drawErrorLogged) {
        _drawErrorLogged = true;
        logTagged(LogLevel::Error, kTag, "SdlBackend: drawing failed: %s", SDL_GetError());
    }
}

void SdlBackend::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                               const uint16_t* indices, int indexCount, const BlendFunc& blend) {
    if (_skipFrame || vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    Upload* upload = nullptr;
    SDL_Texture* handle = nullptr;
    if (texture) {
        upload = uploadFor(texture);
        handle = upload->handle;
        if (!handle) {
            return;
        }
    }
    SDL_BlendMode mode = toSdlBlendMode(blend);
    if (handle) {
        SDL_SetTextureBlendMode(handle, mode);
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, mode);
    }

    _positions.resize(std::size_t(vertexCount) * 2);
    for (int i = 0; i < vertexCount; ++i) {
        _positions[std::size_t(i) * 2] = _toPixelX + vertices[i].position.x * _scale;
        _positions[std::size_t(i) * 2 + 1] = _toPixelY - vertices[i].position.y * _scale;
    }
    if (!handle && _software && mode != SDL_BLENDMODE_BLEND) {
        // The software renderer fills untextured rectangles with its own choice of blend
        // mode (by alpha). A degenerate triangle after each one keeps it from seeing
        // rectangles, so the triangle rasteriser draws them with the mode asked for.
        _splitIndices.clear();
        for (int i = 0; i + 2 < indexCount; i += 3) {
            _splitIndices.insert(_splitIndices.end(), {indices[i], indices[i + 1], indices[i + 2], indices[i],
                                                       indices[i], indices[i]});
        }
        indices = _splitIndices.data();
        indexCount = int(_splitIndices.size());
    }
    int drawn = 0; // indices already handed to SDL, in order
    if (handle && _software && mode == SDL_BLENDMODE_BLEND) {
        for (int i = 0; i + 6 <= indexCount; i += 6) {
            SDL_Rect source, dest;
            if (!copyableQuad(vertices, indices + i, *texture, source, dest)) {
                continue;
            }
            TintedCopy* copy = tintedCopyFor(*upload, source, dest, vertices[indices[i]].color);
            if (!copy) {
                continue;
            }
            drawGeometry(handle, vertices, vertexCount, indices + drawn, i - drawn);
            if (copy->faded) {
                // SDL's queued drawing goes first; the copy lies inside the design area.
                SDL_RenderFlush(_renderer);
                copy->faded->blendOnto(static_cast<uint8_t*>(_surface->pixels) +
                                           std::ptrdiff_t(_areaY + dest.y) * _surface->pitch +
                                           std::ptrdiff_t(_areaX + dest.x) * 4,
                                       _surface->pitch);
            } else if (SDL_RenderCopy(_renderer, copy->handle, nullptr, &dest) != 0 && !_drawErrorLogged) {
                _drawErrorLogged = true;
                logTagged(LogLevel::Error, kTag, "SdlBackend: drawing failed: %s", SDL_GetError());
            }
            drawn = i + 6;
        }
    }
    drawGeometry(handle, vertices, vertexCount, indices + drawn, indexCount - drawn);
}

void SdlBackend::setClip(const Rect* rect) {
    if (_skipFrame) {
        return;
    }
    if (!rect) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    long left = std::lround(_toPixelX + rect->getMinX() * _scale);
    long right = std::lround(_toPixelX + rect->getMaxX() * _scale);
    long top = std::lround(_toPixelY - rect->getMaxY() * _scale);
    long bottom = std::lround(_toPixelY - rect->getMinY() * _scale);
    // An empty rectangle still clips, to nothing. Known limit of SDL's software renderer: it
    // clips a stretched texture in whole source texels, so a part under one texel is dropped.
    SDL_Rect clip{int(left), int(top), int(std::max(0L, right - left)), int(std::max(0L, bottom - top))};
    SDL_RenderSetClipRect(_renderer, &clip);
}

void SdlBackend::endFrame() {
    SDL_RenderFlush(_renderer);
    _state = FrameState::Finished;
}

void SdlBackend::present() {
    if (_window) {
        SDL_RenderPresent(_renderer);
        _state = FrameState::Presented;
    }
}

Image SdlBackend::capturePixels() {
    if (_state != FrameState::Finished) {
        logTagged(LogLevel::Error, kTag, "SdlBackend: no finished frame to read (%s)",
                  _state == FrameState::Presented ? "already presented" : "frame not finished");
        return {};
    }
    SDL_Rect viewport;
    SDL_RenderGetViewport(_renderer, &viewport);
    SDL_RenderSetViewport(_renderer, nullptr);
    Image image;
    image.width = _frameWidth;
    image.height = _frameHeight;
    image.pixels.resize(std::size_t(_frameWidth) * std::size_t(_frameHeight) * 4);
    int result = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                                      _frameWidth * 4);
    SDL_RenderSetViewport(_renderer, &viewport);
    if (result != 0) {
        logTagged(LogLevel::Error, kTag, "SdlBackend: cannot read the frame's pixels: %s", SDL_GetError());
        return {};
    }
    return image;
}

bool SdlBackend::saveScreenshot(const std::string& path) {
    Image image = capturePixels();
    if (image.empty()) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height,
                                                              32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) {
        logTagged(LogLevel::Error, kTag, "SdlBackend: cannot write screenshot '%s': %s", path.c_str(),
                  SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

Point SdlBackend::pointerToDesign(int x, int y, const Viewport& viewport) const {
    return viewport.pixelToDesign(Point(float(x) * _pointerScaleX, float(y) * _pointerScaleY));
}

void SdlBackend::pollEvents(InputQueue& out, const Viewport& viewport) {
    if (!_window) {
        return;
    }
    bool quitSent = false;
    auto push = [&out](InputEvent::Type type, Point location = {}) {
        InputEvent event;
        event.type = type;
        event.location = location;
        out.push_back(event);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            if (!quitSent) {
                push(InputEvent::Type::Quit);
                quitSent = true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                updateFrameSize();
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE && !quitSent) {
                push(InputEvent::Type::Quit);
                quitSent = true;
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                push(InputEvent::Type::Background);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                push(InputEvent::Type::Foreground);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _touchDown) {
                // The release may happen outside the window and never reach us.
                _touchDown = false;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                push(InputEvent::Type::TouchCancelled, pointerToDesign(x, y, viewport));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !_touchDown) {
                _touchDown = true;
                push(InputEvent::Type::TouchBegan, pointerToDesign(e.button.x, e.button.y, viewport));
            }
            break;
        case SDL_MOUSEMOTION:
            if (_touchDown) {
                push(InputEvent::Type::TouchMoved, pointerToDesign(e.motion.x, e.motion.y, viewport));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && _touchDown) {
                _touchDown = false;
                push(InputEvent::Type::TouchEnded, pointerToDesign(e.button.x, e.button.y, viewport));
            }
            break;
        case SDL_MOUSEWHEEL: {
            float steps = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                steps = -steps;
            }
#if SDL_VERSION_ATLEAST(2, 26, 0)
            int x = e.wheel.mouseX, y = e.wheel.mouseY;
#else
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
#endif
            push(InputEvent::Type::Wheel, pointerToDesign(x, y, viewport));
            out.back().wheelSteps = steps;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode key = keyCodeFor(e.key.keysym.sym);
            // Auto-repeat would turn one held back key into a string of back presses.
            if (key == KeyCode::None || e.key.repeat) {
                break;
            }
            push(e.type == SDL_KEYDOWN ? InputEvent::Type::KeyPressed : InputEvent::Type::KeyReleased);
            out.back().key = key;
            break;
        }
        default:
            break;
        }
    }
}

} // namespace sw
