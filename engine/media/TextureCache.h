#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace sw {

class Texture;

// Every texture made from an image file, keyed by the file's resolved full path. The cache
// holds one reference to each of its textures; the pointers it returns are borrowed.
class TextureCache {
public:
    static TextureCache& instance();

    // Loads and decodes now, or returns the cached texture. Null (and one log line naming the
    // path) when the file is missing or undecodable.
    Texture* addImage(const std::string& path);

    // Decodes on the worker thread. `callback` runs on the main thread from a later
    // processAsyncCompletions(), in submission order, with the texture or with null after a
    // failure (logged with the path). A cached path completes on the next call as well.
    void addImageAsync(const std::string& path, std::function<void(Texture*)> callback);

    // Called by the director at the start of every frame.
    void processAsyncCompletions();
    // When on, processAsyncCompletions() first waits for every job submitted before it, so a
    // completion always arrives on the frame after its submission (headless runs, tests).
    void setDeterministic(bool on) { _deterministic = on; }
    bool isDeterministic() const { return _deterministic; }
    std::size_t pendingAsyncCount() const { return _pending.size(); }

    // The cached texture for `path` (resolved the same way as addImage), or null.
    Texture* getTextureForKey(const std::string& path) const;
    std::size_t getTextureCount() const { return _textures.size(); }

    void removeTexture(Texture* texture);
    // Drops the textures nothing but the cache references.
    void removeUnusedTextures();
    void removeAll();

    // Back to a fresh state for tests: joins the worker, forgets pending jobs without calling
    // them back, drops every texture and turns deterministic mode off.
    void reset();

    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    struct Job;

    TextureCache() = default;
    std::string cacheKey(const std::string& path) const;
    void startWorker();
    void stopWorker();
    void workerLoop();

    std::unordered_map<std::string, Texture*> _textures;
    bool _deterministic = false;

    // Main-thread view of the async jobs, in submission order.
    std::deque<std::shared_ptr<Job>> _pending;

    // Shared with the worker; everything below is guarded by _mutex.
    std::mutex _mutex;
    std::condition_variable _wake;     // work arrived or stop requested
    std::condition_variable _finished; // a job finished
    std::deque<std::shared_ptr<Job>> _queue;
    bool _stop = false;
    std::thread _worker;
};

} // namespace sw
