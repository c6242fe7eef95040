#pragma once

#include "system/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// What the game benchmarks share: a resource root of their own in a fresh temporary directory,
// removed with it, and the pieces of unit files several of them describe alike.
namespace bench {

class ScratchPack {
public:
    // The directory is named after the benchmark, for whoever finds one left behind.
    explicit ScratchPack(const std::string& name) {
        std::string pattern = "/tmp/sw-bench-" + name + "-XXXXXX";
        _root = std::string(mkdtemp(pattern.data())) + "/";
    }
    ~ScratchPack() { std::filesystem::remove_all(_root); }
    ScratchPack(const ScratchPack&) = delete;
    ScratchPack& operator=(const ScratchPack&) = delete;

    void write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path path = _root + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    // The same file of the built pack.
    void copyFromPack(const std::string& relative) const {
        std::ifstream in(std::string(SW_CONTENT_DIR) + relative, std::ios::binary);
        write(relative, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // The resource root and the writable path from now on.
    void use() const {
        sw::FileUtils::instance().setResourceRoot(_root);
        sw::FileUtils::instance().setWritablePath(_root);
    }

private:
    std::string _root;
};

// A one-tower catalogue: "gun", whose first level is "ini/units/towers/my_mygun1.xml".
inline constexpr char kTowerCatalogue[] = R"(<towers><tower name="gun"><cost value="70"/><sell value="0.6"/>
    <minlevel value="0"/><availabledForBuild value="yes"/></tower></towers>)";

// The machine of the pack's direct-hit towers: wind-up, a volley of four, reload and, without a
// target, the cool-down to sleep; each target handed over is news to it.
inline constexpr char kTowerCycle[] = R"(<machine_unit><transitions>
        <sleep seetarget="cocking"/><cocking ready="readyfire"/><readyfire charge="charging"/>
        <readyfire notarget="waittarget"/><charging ready="waittarget"/><waittarget seetarget="readyfire"/>
        <waittarget relax="relaxation"/><relaxation sleep="sleep"/></transitions>
    <params><state_cocking duration="0.25"/><state_readyfire delay="0.25" charge_volume="4"/>
        <state_charging duration="1"/><state_waittarget duration="0.5"/><state_relaxation duration="0.5"/>
    </params></machine_unit>)";

// A creep's mover with the eight facings of the pack's creeps, and a machine that walks.
inline constexpr char kEightFacings[] =
    R"(<mover><params><allowangles value="0,45,90,135,180,225,270,315"/><thresold value="23"/></params></mover>)";
inline constexpr char kWalker[] = R"(<machine_unit><transitions><sleep move="move"/><move stop="stop"/>
    <stop move="move"/></transitions></machine_unit>)";

} // namespace bench
