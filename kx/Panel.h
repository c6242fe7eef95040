#pragma once

#include "IntrusivePtr.h"
#include "loadxml/xmlNodeKinds.h"
#include "nodes/Node.h"

#include <array>
#include <string>

namespace sw {

class Sprite;

// A stretchable frame behind dialogs, of nine images folder + "1.png" … "9.png": corners
// keep their size, the edges and the middle stretch to fill the content size.
class Panel : public Node, public PanelProperties {
public:
    using Pointer = IntrusivePtr<Panel>;

    static Pointer create();
    static Pointer create(const std::string& folder);
    static Pointer create(const std::string& folder, const Size& size);
    // Colour and opacity cascade to the frame.
    bool init() override;
    bool init(const std::string& folder);
    bool init(const std::string& folder, const Size& size);

    Panel();
    ~Panel() override;

    void setFolder(const std::string& folder) override;
    const std::string& getFolder() const { return _folder; }
    void setContentSize(const Size& size) override;

private:
    void createFrames();

    std::string _folder;
    // Row by row from the top left.
    std::array<IntrusivePtr<Sprite>, 9> _frames;
};

} // namespace sw
