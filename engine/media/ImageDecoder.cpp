/*
 * Decodes image bytes through SDL_image into tightly packed RGBA rows. decodeImage() reports a
 * failure only through its result and error string, which lets it run off the main thread;
 * loadImageFile() adds the file reading and the logging.
 */
#include "media/ImageDecoder.h"

#include "base/Log.h"
#include "media/Texture.h"
#include "system/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace sw {

namespace {

// The loaders initialise their codec libraries lazily; doing it once up front keeps the
// main thread and the worker from racing on that first initialisation.
void initCodecs() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

void setError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

} // namespace

bool decodeImage(const std::vector<uint8_t>& bytes, Image& out, std::string* error) {
    // Cleared before any check, so that each early return leaves an empty image even when the
    // caller reuses one.
    out = Image{};
    if (bytes.empty()) {
        setError(error, "no data");
        return false;
    }
    initCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes SDL_image close the stream, on failure as well, so it needs no cleanup here.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        setError(error, std::string("undecodable image: ") + IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a separate surface, so the source can go before the result is checked.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        setError(error, std::string("cannot convert to RGBA: ") + SDL_GetError());
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        setError(error, "image has no pixels");
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t rowBytes = std::size_t(rgba->w) * 4;
    out.pixels.resize(rowBytes * std::size_t(rgba->h));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // Copied row by row because SDL may pad rows: at width 3 a row holds 12 bytes, but the pitch
    // may be 16.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.pixels.data() + rowBytes * std::size_t(y), src + std::size_t(rgba->pitch) * y,
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

void releaseDecoderThreadState() {
    SDL_TLSCleanup();
}

Image loadImageFile(const std::string& path) {
    Image image;
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(path);
    if (bytes.empty()) {
        log("Image '%s': file not found or empty", path.c_str());
        return image;
    }
    std::string error;
    if (!decodeImage(bytes, image, &error)) {
        log("Image '%s': %s", path.c_str(), error.c_str());
    }
    return image;
}

} // namespace sw
