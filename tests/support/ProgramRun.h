#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace sw::test {

// The desktop program as the build made it.
std::string programPath();

struct RunResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output; // standard output and error together
};

// Runs a shell command line and waits for it.
RunResult run(const std::string& command);

// A PNG screenshot read back as RGBA pixels, rows top to bottom.
class Screenshot {
public:
    struct Pixel {
        uint8_t r, g, b, a;
    };

    explicit Screenshot(const std::string& path);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool ok() const { return _surface != nullptr; }
    int width() const;
    int height() const;
    Pixel at(int x, int y) const;
    // Sum of absolute channel differences over a box (pixels, y down).
    long difference(const Screenshot& other, int x0, int y0, int w, int h) const;

private:
    SDL_Surface* _surface = nullptr;
};

} // namespace sw::test
