#pragma once

#include "core/InputEvent.h"
#include "media/Texture.h"
#include "render/RenderBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace sw {

// Draws through SDL_Renderer into a window, or into an off-screen surface with the software
// renderer (no video driver needed, repeatable pixels). The design area is drawn at the
// viewport's scale and offset; the letterbox around it stays black.
//
// Textures are uploaded on first draw and keep their image, so a texture outlives any
// number of backends; destroying the backend detaches it from every texture it uploaded.
class SdlBackend final : public RenderBackend {
public:
    struct Options {
        bool offscreen = false;
        int width = 1366; // pixels
        int height = 768;
        std::string title = "Stonewatch";
        // The window's icon, a picture found through the file utilities; "" for none.
        std::string icon = "icon.png";
        bool fullscreen = false;
        bool resizable = true;
        bool vsync = false;
    };

    // Null, with a log line saying why, when the window or renderer cannot be made.
    static std::unique_ptr<SdlBackend> create(const Options& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void beginFrame(const Viewport& viewport, const Color4B& clearColor) override;
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const uint16_t* indices,
                       int indexCount, const BlendFunc& blend) override;
    void setClip(const Rect* rect) override;
    void endFrame() override;
    // Call between endFrame() and present(): a presented window frame has no pixels to read.
    bool saveScreenshot(const std::string& path) override;

    // The finished frame as RGBA rows top to bottom; empty (with a log line) when there is
    // none to read.
    Image capturePixels();
    // Shows the finished frame in the window; nothing off-screen.
    void present();
    // Window events since the last call, converted to design points through `viewport`.
    // Off-screen there is no event source and nothing is added.
    void pollEvents(InputQueue& out, const Viewport& viewport);

    // The drawable size in pixels; follows window resizes.
    Size getFrameSize() const { return Size(float(_frameWidth), float(_frameHeight)); }
    bool isOffscreen() const { return _window == nullptr; }
    SDL_Window* getWindow() const { return _window; }
    SDL_Renderer* getRenderer() const { return _renderer; }
    std::size_t uploadedTextureCount() const { return _uploads.size(); }
    // The SDL pixel format textures are uploaded in.
    uint32_t textureFormat() const;

    // Tinted copies of texture rectangles held for large sprites with a steady tint (and
    // stretched ones for scaled sprites).
    std::size_t tintedCopyCount() const;

private:
    struct TintedCopy;
    struct Upload;
    enum class FrameState { None, Drawing, Finished, Presented };

    SdlBackend() = default;
    Upload* uploadFor(Texture* texture);
    // A texture from RGBA32 rows in the layout the renderer draws fastest; null on failure.
    SDL_Texture* createTexture(const uint8_t* rgba, int width, int height);
    static void destroyUpload(void* handle);
    void drawGeometry(SDL_Texture* handle, const Vertex* vertices, int vertexCount, const uint16_t* indices,
                      int indexCount);
    // True when the six indices draw a quad in one colour that a tinted copy can draw: a
    // texture rectangle copied unturned and unflipped to whole pixels, texel for pixel or
    // stretched; `source` in texels, `dest` in pixels of the viewport.
    bool copyableQuad(const Vertex* vertices, const uint16_t* indices, const Texture& texture,
                      SDL_Rect& source, SDL_Rect& dest) const;
    // The tinted copy to draw at `dest` instead, or null to draw with colour modulation.
    TintedCopy* tintedCopyFor(Upload& upload, const SDL_Rect& source, const SDL_Rect& dest,
                              const Color4B& color);
    SDL_Texture* makeTintedCopy(const Texture& texture, const SDL_Rect& source, const Color4B& color);
    // The copy's source stretched to its size and tinted, into its handle; the opacity is left
    // to SDL, or off-screen held as a faded copy the backend blends.
    void makeScaledCopy(TintedCopy& copy, const Texture& texture);
    // Copies not asked for in the last frame go: their tint changed or their sprite left.
    void dropUnusedTintedCopies();
    void updateFrameSize();
    Point pointerToDesign(int x, int y, const Viewport& viewport) const;

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr; // off-screen target
    SDL_Renderer* _renderer = nullptr;
    bool _videoStarted = false;
    bool _software = false;
    int _frameWidth = 0;
    int _frameHeight = 0;
    float _pointerScaleX = 1; // window coordinates to drawable pixels (high-DPI)
    float _pointerScaleY = 1;

    FrameState _state = FrameState::None;
    bool _skipFrame = false; // the design area has no pixels (minimised window)
    // Design point -> pixel inside the design-area viewport: x' = _toPixelX + x * _scale, y' = _toPixelY - y
    // * _scale.
    float _scale = 1;
    float _toPixelX = 0;
    float _toPixelY = 0;
    int _areaX = 0; // the design area in pixels: the viewport
    int _areaY = 0;
    int _areaWidth = 0;
    int _areaHeight = 0;
    std::vector<float> _positions;
    std::vector<uint16_t> _splitIndices;
    bool _drawErrorLogged = false;

    std::unordered_set<Upload*> _uploads;
    std::unordered_set<Upload*> _tintedUploads; // uploads with tinted copies or candidates
    uint64_t _frame = 0;
    bool _touchDown = false;
};

} // namespace sw
