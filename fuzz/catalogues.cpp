#include "FuzzSupport.h"
#include "Singlton.h"
#include "game/CatalogueDocuments.h"
#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "game/UnitsInfo.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The input is several XML documents separated by NUL bytes (which no XML document holds).
// The first is the tower catalogue, the second the numeric tables; the others answer, in the
// order they are asked for, every further path the catalogues read: the towers' level files,
// then the unit files and their template chains. A path asked again gets the same document,
// so a template chain can come back to a file already read.

namespace {

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__);                           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

using Document = std::shared_ptr<pugi::xml_document>;

struct Documents {
    std::vector<Document> pieces;
    std::size_t next = 2;
    std::map<std::string, Document> given;

    sw::catalogue::Document answer(const std::string& path) {
        auto found = given.find(path);
        if (found != given.end()) {
            return found->second;
        }
        Document document;
        if (path == sw::kTowersFile) {
            document = pieces.size() > 0 ? pieces[0] : nullptr;
        } else if (path == sw::kDataBaseFile) {
            document = pieces.size() > 1 ? pieces[1] : nullptr;
        } else if (next < pieces.size()) {
            document = pieces[next++];
        }
        given[path] = document;
        return document;
    }
};

std::vector<Document> split(const uint8_t* data, size_t size) {
    std::vector<Document> pieces;
    size_t begin = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            auto document = std::make_shared<pugi::xml_document>();
            // A piece that does not parse is a file that is there but damaged: an empty document.
            if (!document->load_buffer(data + begin, i - begin)) {
                document->reset();
            }
            pieces.push_back(document);
            begin = i + 1;
        }
    }
    return pieces;
}

bool figure(int value) {
    return value >= 0 && value <= 10;
}

void checkTowers() {
    sw::kxTowersInfo& towers = sw::kxTowersInfo::shared();
    FUZZ_CHECK(std::isfinite(towers.maxDamage()) && towers.maxDamage() >= 0);
    FUZZ_CHECK(std::isfinite(towers.maxRadius()) && towers.maxRadius() >= 0);
    FUZZ_CHECK(std::isfinite(towers.maxRate()) && towers.maxRate() >= 0);
    std::vector<std::string> names;
    towers.fetch(names);
    for (const std::string& name : names) {
        const sw::towerInfo* info = towers.tower(name);
        FUZZ_CHECK(info != nullptr);
        for (const auto* list : {&info->dmg, &info->rng, &info->spd}) {
            for (float v : *list) {
                FUZZ_CHECK(std::isfinite(v) && v >= 1 && v <= 10);
            }
        }
        const unsigned levels = static_cast<unsigned>(info->dmg.size());
        for (unsigned level = 0; level <= levels + 1; ++level) {
            FUZZ_CHECK(figure(towers.get_dmg(name, level)));
            FUZZ_CHECK(figure(towers.get_rng(name, level)));
            FUZZ_CHECK(figure(towers.get_spd(name, level)));
            const float radius = towers.radiusInPixels(name, level);
            FUZZ_CHECK(std::isfinite(radius) && radius >= 0);
            towers.getCost(name, level);
            towers.getCostLab(name, level);
            towers.getSellCost(name, level);
        }
        towers.isAvailabledForBuild(name);
        towers.get_dmg_forlab(name);
    }
}

void checkDataBase(const Document& source) {
    sw::DataBase& base = sw::DataBase::shared();
    if (!source) {
        return;
    }
    const pugi::xml_node root = source->document_element();
    for (pugi::xml_node table = root.first_child(); table; table = table.next_sibling()) {
        for (pugi::xml_node field = table.first_child(); field; field = field.next_sibling()) {
            const unsigned count = base.max(table.name(), field.name());
            for (unsigned i = 0; i <= count && i < 64; ++i) {
                base.get<bool>(table.name(), field.name(), i);
                base.get<int>(table.name(), field.name(), i);
                base.get<unsigned>(table.name(), field.name(), i);
                base.get<float>(table.name(), field.name(), i);
                base.get<std::string>(table.name(), field.name(), i);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        sw::FileUtils::instance().setResourceRoot(sw::fuzz::scratchDirectory());
        return true;
    }();
    (void)ready;

    Documents documents;
    documents.pieces = split(data, size);
    sw::catalogue::setDocumentSource(
        [&documents](const std::string& path) { return documents.answer(path); });

    // Made afresh for each input, so shared() reads the catalogues in onCreate.
    checkTowers();
    checkDataBase(documents.pieces.size() > 1 ? documents.pieces[1] : nullptr);
    sw::kxUnitInfo& units = sw::kxUnitInfo::shared();
    for (const char* name : {"a", "b", "a"}) {
        units.info(name);
    }

    sw::catalogue::setDocumentSource({});
    // Each input starts from services that have read nothing.
    sw::singlton::dropAll();
    return 0;
}
