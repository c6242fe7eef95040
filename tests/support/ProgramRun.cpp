/*
 * Runs a shell command to its end, gathering its output and exit code, and loads screenshots to
 * compare them pixel by pixel.
 */
#include "support/ProgramRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace sw::test {

std::string programPath() {
#ifdef SW_BINARY_DIR
    return std::string(SW_BINARY_DIR) + "/desktop/stonewatch";
#else
    return "stonewatch";
#endif
}

RunResult run(const std::string& command) {
    RunResult result;
    // popen passes on standard output alone; the redirection puts error messages into the same
    // text.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[512];
    // A line longer than 511 characters arrives in pieces, which appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        result.output += buffer;
    }
    const int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit, so a shell ended by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

Screenshot::Screenshot(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        // One fixed format, whatever the file holds, lets at() read four bytes as red, green, blue
        // and alpha.
        _surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
}

Screenshot::~Screenshot() {
    SDL_FreeSurface(_surface);
}

int Screenshot::width() const {
    return _surface->w;
}

int Screenshot::height() const {
    return _surface->h;
}

Screenshot::Pixel Screenshot::at(int x, int y) const {
    // Rows are pitch bytes apart, which may be more than 4 × width. Nothing checks the range, so x
    // and y must lie inside the image.
    const auto* p = static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

long Screenshot::difference(const Screenshot& other, int x0, int y0, int w, int h) const {
    long sum = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const Pixel a = at(x, y), b = other.at(x, y);
            // The channels are promoted to int before subtracting, so 10 against 200 adds 190
            // instead of wrapping. Alpha is left out, and identical areas give 0.
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    }
    return sum;
}

} // namespace sw::test
