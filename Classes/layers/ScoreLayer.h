#pragma once

#include "IntrusivePtr.h"
#include "NodeExt.h"

#include <string>

namespace sw {

class Label;

inline constexpr char kScoreLayerMap[] = "ini/my_myscores_map.xml";
inline constexpr char kScoreLayerShopGear[] = "ini/my_myscores_shopgear.xml";
inline constexpr char kScoreLayerInventory[] = "ini/my_myscores_inventory.xml";

// The currency bar at the top of the map, gear shop and inventory screens. Its description
// may hold, as direct children, the labels "valuegold" (crystals), "valuefuel", "valuetime"
// and "valuecoins" (reserve money); a label it leaves out is not shown. Crystals and reserve
// money count to each new value; fuel and time change at once. The bar follows the score
// counter from construction to destruction, and ignores the back key (the screen's).
class ScoreLayer : public LayerExt {
public:
    using Pointer = IntrusivePtr<ScoreLayer>;

    static constexpr float kCountDuration = 0.5f;
    static constexpr char kCrystalsPrefix[] = "@";
    static constexpr char kReservePrefix[] = "\\";

    // Null when the layer cannot be made; a missing or broken file gives an empty bar.
    static Pointer create(const std::string& file);

    ScoreLayer();
    ~ScoreLayer() override;

    using LayerExt::init;
    bool init(const std::string& file);

    // "2m 5s" for 125, "1m " for 60, "" for 0: minutes only when there are any, seconds only
    // when there are any.
    static std::string timeText(int seconds);

    // Null when the description has no such label.
    Label* getCrystalsLabel() const { return _crystals.ptr(); }
    Label* getFuelLabel() const { return _fuel.ptr(); }
    Label* getTimeLabel() const { return _time.ptr(); }
    Label* getReserveLabel() const { return _reserve.ptr(); }

private:
    Label* findLabel(const std::string& file, const char* name);
    void onCrystals(int value);
    void onReserve(int value);
    void onFuel(int value);
    void onTime(int value);

    IntrusivePtr<Label> _crystals;
    IntrusivePtr<Label> _fuel;
    IntrusivePtr<Label> _time;
    IntrusivePtr<Label> _reserve;
    int _shownCrystals = 0;
    int _shownFuel = 0;
    int _shownTime = 0;
    int _shownReserve = 0;
};

} // namespace sw
