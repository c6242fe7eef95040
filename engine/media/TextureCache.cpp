/*
 * Loads image files into shared textures, either at once or by way of one worker thread.
 * addImageAsync reads the file on the calling thread, puts the job in _pending and, if it needs
 * decoding, also in _queue; workerLoop decodes it and sets done. processAsyncCompletions then
 * takes finished jobs off the front of _pending, creates the textures and runs the callbacks. The
 * worker does not touch _textures or _pending, so those belong to the main thread and need no
 * lock.
 */
#include "media/TextureCache.h"

#include "base/Log.h"
#include "media/ImageDecoder.h"
#include "media/Texture.h"
#include "system/FileUtils.h"

#include <algorithm>
#include <vector>

namespace sw {

struct TextureCache::Job {
    std::string path;
    std::string key;
    std::function<void(Texture*)> callback;
    // Read at submission, so every failure is known and logged on the main thread.
    std::vector<uint8_t> bytes;
    // False for jobs already settled at submission: missing or empty files and cached paths.
    bool needsDecode = false;
    // Written by the worker; read by the main thread only after it has seen `done`.
    Image image;
    std::string error;
    bool done = false; // guarded by TextureCache::_mutex
};

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() {
    // The worker is joined first, since it uses the mutex, queue and condition variables of this
    // object.
    stopWorker();
    removeAll();
}

std::string TextureCache::cacheKey(const std::string& path) const {
    return FileUtils::instance().fullPathForFilename(path);
}

Texture* TextureCache::addImage(const std::string& path) {
    const std::string key = cacheKey(path);
    if (key.empty()) {
        log("TextureCache: cannot load '%s': file not found", path.c_str());
        return nullptr;
    }
    if (auto it = _textures.find(key); it != _textures.end()) {
        return it->second;
    }
    Image image = loadImageFile(key);
    if (image.empty()) {
        return nullptr;
    }
    // The count of 1 from createWithImage becomes the cache's own reference, so nothing is
    // retained here.
    Texture* texture = Texture::createWithImage(std::move(image), key);
    _textures.emplace(key, texture);
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture*)> callback) {
    auto job = std::make_shared<Job>();
    job->path = path;
    job->key = cacheKey(path);
    job->callback = std::move(callback);
    if (job->key.empty()) {
        job->error = "file not found";
    } else if (!_textures.count(job->key)) {
        job->bytes = FileUtils::instance().getDataFromFile(job->key);
        job->needsDecode = !job->bytes.empty();
        if (!job->needsDecode) {
            job->error = "file is empty";
        }
    }
    // Settled jobs go in here too, so their callbacks keep submission order and do not run inside
    // this call.
    _pending.push_back(job);
    if (!job->needsDecode) {
        std::lock_guard<std::mutex> lock(_mutex);
        job->done = true;
        return;
    }
    startWorker();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(job);
    }
    _wake.notify_one();
}

void TextureCache::processAsyncCompletions() {
    if (_pending.empty()) {
        return;
    }
    // Collected before any callback runs, so loads started from a callback wait a frame.
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_deterministic) {
            _finished.wait(lock, [this] {
                return std::all_of(_pending.begin(), _pending.end(),
                                   [](const auto& job) { return job->done; });
            });
        }
        // Stops at the first unfinished job: if A is still decoding and B was cached, B waits
        // behind A so that callbacks keep their order.
        while (!_pending.empty() && _pending.front()->done) {
            ready.push_back(std::move(_pending.front()));
            _pending.pop_front();
        }
    }
    // Runs without the lock, so a callback may call addImageAsync, which locks _mutex itself.
    for (auto& job : ready) {
        Texture* texture = nullptr;
        if (auto it = _textures.find(job->key); it != _textures.end()) {
            texture = it->second; // cached at submission, or by an earlier job for the same file
        } else if (!job->image.empty()) {
            texture = Texture::createWithImage(std::move(job->image), job->key);
            _textures.emplace(job->key, texture);
        } else if (job->error.empty()) {
            texture = addImage(job->path); // was cached at submission but removed since
        } else {
            log("TextureCache: cannot load '%s': %s", job->path.c_str(), job->error.c_str());
        }
        if (job->callback) {
            job->callback(texture);
        }
    }
}

void TextureCache::startWorker() {
    if (!_worker.joinable()) {
        _stop = false;
        _worker = std::thread([this] { workerLoop(); });
    }
}

// Jobs still queued are dropped and never become done; one being decoded is finished before the
// join returns.
void TextureCache::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) {
        _worker.join();
    }
}

void TextureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_stop) {
            lock.unlock();
            releaseDecoderThreadState();
            return;
        }
        std::shared_ptr<Job> job = std::move(_queue.front());
        _queue.pop_front();
        // Decoding runs unlocked so the main thread can submit and collect meanwhile; done is set
        // only after the lock is taken again, which publishes the image and error.
        lock.unlock();
        decodeImage(job->bytes, job->image, &job->error);
        job->bytes = {};
        lock.lock();
        job->done = true;
        _finished.notify_all();
    }
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(cacheKey(path));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 can only be the cache's own reference. erase returns the next iterator, so
        // the loop does not advance again.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    for (auto& [key, texture] : _textures) {
        texture->release();
    }
    _textures.clear();
}

void TextureCache::reset() {
    stopWorker();
    // Needed after stopWorker: jobs it took off the queue would otherwise block the front of
    // _pending for good, and a deterministic wait would not end.
    _pending.clear();
    _deterministic = false;
    removeAll();
}

} // namespace sw
