// Translating texts against a table of the size a shipped game has (1500 rows, two
// languages). Every label of every screen goes through this once per load and again on
// each change of language, so a plain key should cost about one map look-up.
#include "Language.h"
#include "base/Log.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

namespace {

sw::Language& language() {
    static sw::Language& instance = []() -> sw::Language& {
        sw::setLogSink([](sw::LogLevel, const std::string&) {});
        sw::Language& shared = sw::Language::shared();
        std::string xml = "<texts><row><k>id</k><s>en</s><s>de</s></row>";
        for (int i = 0; i < 1500; ++i) {
            const std::string key = "text_" + std::to_string(i);
            xml += "<row><k>" + key + "</k><s>English " + key + "</s><s>Deutsch " + key + "</s></row>";
        }
        pugi::xml_document doc;
        doc.load_string((xml + "</texts>").c_str());
        for (pugi::xml_node row : doc.first_child().children()) {
            shared.loadRow(row);
        }
        shared.set("en");
        return shared;
    }();
    return instance;
}

void BM_PlainKey(benchmark::State& state) {
    sw::Language& texts = language();
    const std::string key = "text_750";
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts.string(key, 10));
    }
}
BENCHMARK(BM_PlainKey);

void BM_TextWithThreeReferences(benchmark::State& state) {
    sw::Language& texts = language();
    const std::string text = "Wave #text_10# of #text_20#: #text_1400#!";
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts.string(text, 10));
    }
}
BENCHMARK(BM_TextWithThreeReferences);

void BM_MissingKey(benchmark::State& state) {
    sw::Language& texts = language();
    const std::string key = "no such key in the table";
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts.string(key, 10));
    }
}
BENCHMARK(BM_MissingKey);

} // namespace

BENCHMARK_MAIN();
