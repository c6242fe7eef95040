// Building the catalogue services from the built pack against pugixml's parse of the files
// they read. The services read their documents through the loader's cache, which parses each
// file once per process; a rebuild (the progress reset) works from the cached documents and
// should cost no more than twice the parse. The start-up build, parse included, is measured
// too, through a document source that parses every file as it is asked for.
#include "Singlton.h"
#include "base/Log.h"
#include "game/CatalogueDocuments.h"
#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "system/FileUtils.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

const std::string kPack = SW_CONTENT_DIR;

std::shared_ptr<const pugi::xml_document> parse(const std::string& path) {
    auto document = std::make_shared<pugi::xml_document>();
    if (!document->load_file((kPack + path).c_str())) {
        return nullptr;
    }
    return document;
}

void build() {
    sw::singlton::dropAll();
    benchmark::DoNotOptimize(&sw::kxTowersInfo::shared());
    benchmark::DoNotOptimize(&sw::DataBase::shared());
}

struct Fixture {
    // Every file the services ask for, found by building them once through a recording source.
    std::set<std::string> files;

    Fixture() {
        sw::setLogSink([](sw::LogLevel, const std::string&) {});
        sw::FileUtils::instance().setResourceRoot(kPack);
        sw::catalogue::setDocumentSource([this](const std::string& path) {
            auto document = parse(path);
            if (document) {
                files.insert(path);
            }
            return document;
        });
        build();
        sw::catalogue::setDocumentSource({});
        if (files.size() < 2 || sw::kxTowersInfo::shared().maxDamage() <= 0) {
            std::fprintf(stderr, "the built pack is not at %s (build the content target)\n", kPack.c_str());
            std::exit(1);
        }
        // Fills the loader's cache.
        build();
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ParseCatalogueFiles(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        for (const std::string& path : f.files) {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_file((kPack + path).c_str()));
        }
    }
    state.counters["files"] = static_cast<double>(f.files.size());
}
BENCHMARK(BM_ParseCatalogueFiles);

void BM_BuildCataloguesFromCache(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        build();
    }
}
BENCHMARK(BM_BuildCataloguesFromCache);

void BM_BuildCataloguesParsingEachFile(benchmark::State& state) {
    fixture();
    sw::catalogue::setDocumentSource(parse);
    for (auto _ : state) {
        build();
    }
    sw::catalogue::setDocumentSource({});
}
BENCHMARK(BM_BuildCataloguesParsingEachFile);

} // namespace

BENCHMARK_MAIN();
