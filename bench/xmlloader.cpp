// Building a screen from its cached description against parsing that description. The
// document is parsed once per process, so every later visit of a screen only builds; that
// build should cost no more than twice the parse it saves.
#include "loadxml/xmlLoader.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Director.h"
#include "system/FileUtils.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// 1 root, 50 groups, 9 children each: 501 nodes with the attributes screens typically carry.
std::string description() {
    std::string xml = "<screen type=\"node\" name=\"root\" size=\"frame:1x1\">\n<children>\n";
    for (int g = 0; g < 50; ++g) {
        const std::string group = std::to_string(g);
        xml += "<node type=\"node\" name=\"group" + group + "\" pos=\"" + std::to_string(g * 20) +
               "x100\" z=\"" + group + "\" cascadeopacity=\"yes\">\n<children>\n";
        for (int c = 0; c < 9; ++c) {
            const std::string child = std::to_string(c);
            // Children 0, 3 and 6 of each group are sprites, the other six plain nodes. The digit
            // is pasted into the position, so child 4 gets "40x45".
            xml += "  <node type=\"" + std::string(c % 3 == 0 ? "sprite" : "node") + "\" name=\"item" +
                   child + "\" pos=\"" + child + "0x" + child +
                   "5\" scale=\"1x1\" opacity=\"200\" center=\"0.5x0.5\"" + " visible=\"yes\" tag=\"" +
                   child + "\"/>\n";
        }
        xml += "</children>\n</node>\n";
    }
    return xml + "</children>\n</screen>\n";
}

// Puts the description on disk and has it loaded once, so that the build benchmark starts from a
// cached document. The path stays relative to the resource root, which is why root ends in a
// slash.
struct Fixture {
    std::string root;
    std::string path = "ini/bench/screen.xml";
    std::string text = description();

    Fixture() {
        sw::setLogSink([](sw::LogLevel, const std::string&) {});
        sw::Director::getInstance()->setDesignResolutionSize(1366, 768, sw::ResolutionPolicy::ShowAll);
        // The process id keeps benchmarks running at the same time out of each other's directory.
        root = (std::filesystem::temp_directory_path() / ("sw-bench-xmlloader-" + std::to_string(getpid())))
                   .string() +
               "/";
        std::filesystem::create_directories(root + "ini/bench");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before getDoc reads it.
        std::ofstream(root + path) << text;
        sw::FileUtils::instance().setResourceRoot(root);
        sw::xmlLoader::getDoc(path);
    }
    ~Fixture() { std::filesystem::remove_all(root); }
};

// Built on the first call and shared by both benchmarks; each calls it ahead of its timed loop, so
// the set-up is not measured.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ParseDescription(benchmark::State& state) {
    const std::string& text = fixture().text;
    for (auto _ : state) {
        // A fresh document per pass means that freeing the parsed tree is timed too. load_buffer
        // works on its own copy, leaving the text intact for the next pass.
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDescription);

void BM_BuildFromCachedDocument(benchmark::State& state) {
    const std::string& path = fixture().path;
    for (auto _ : state) {
        sw::IntrusivePtr<sw::Node> node = sw::xmlLoader::load_node(path);
        benchmark::DoNotOptimize(node.ptr());
        // Our reference goes first, then the pool's, so tearing the nodes down counts towards the
        // pass and autoreleased objects do not pile up across iterations.
        node = nullptr;
        sw::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_BuildFromCachedDocument);

} // namespace

BENCHMARK_MAIN();
