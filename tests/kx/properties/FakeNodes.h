/*
 * Provides nodes that write down the calls made to them instead of acting on most of them. Each
 * fake joins a real node class with one of the loader's interfaces and with CallRecord, whose list
 * a test compares afterwards. A few fakes also keep state, because the caller needs an answer:
 * scripted results, a column count, pushed items. bookFakeNodes registers them with the shared
 * factory and has to run before a description can name a "fake_" type.
 */
#pragma once

// Stand-ins for the framework's node kinds, recording what the property table and the
// loader ask of them as "call:value" lines. Header-only: the loader suite shares them.

#include "IntrusivePtr.h"
#include "ObjectFactory.h"
#include "common.h"
#include "loadxml/ExtendedNode.h"
#include "loadxml/xmlNodeKinds.h"
#include "nodes/Label.h"
#include "nodes/Layer.h"
#include "nodes/MenuItem.h"
#include "nodes/Node.h"

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sw::test {

// Calls stay in the order in which they came, repeats included, so a test can check sequence as
// well as content. A column count of 3, for example, is stored as "cols:3".
struct CallRecord {
    std::vector<std::string> calls;
    void record(const std::string& call, const std::string& value) { calls.push_back(call + ":" + value); }
};

// An extended node whose hooks can be scripted per test.
class FakeExtendedNode : public Node, public ExtendedNode, public CallRecord {
public:
    static IntrusivePtr<FakeExtendedNode> create() { return makeAndInit<FakeExtendedNode>(); }

    // Answers from the scripted map; a text that was not entered there gives an empty callback, as
    // for an unknown description.
    Callback get_callback_by_description(const std::string& text) override {
        auto it = callbacks.find(text);
        return it == callbacks.end() ? Callback() : it->second;
    }
    // Records the attempt before answering, so refused properties show up too. An id missing from
    // takesIds returns false, which lets a test see what the caller does after a refusal.
    bool setProperty(int id, const std::string& value) override {
        record("id" + std::to_string(id), value);
        return takesIds.count(id) > 0;
    }
    // Unlike the overload by id, this one accepts every name. The word "name" in the record keeps
    // the two apart: id 7 set to "x" gives "id7:x", a property "foo" gives "name foo:x".
    bool setProperty(const std::string& name, const std::string& value) override {
        record("name " + name, value);
        return true;
    }
    // Records the element's name and accepts it if the test listed it; the element's content is
    // not looked at.
    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override {
        record("entity", name);
        return takesEntities.count(name) > 0;
    }
    // Notes just the first child's name, enough to show which element was handed over. An element
    // without children gives "actions:", since pugixml's null nodes and attributes yield an empty
    // string.
    void loadActions(const pugi::xml_node& element) override {
        record("actions", element.first_child().attribute("name").as_string());
    }
    void loadEvents(const pugi::xml_node& element) override {
        record("events", element.first_child().attribute("name").as_string());
    }

    // The script for the answers above, set by the test before the call. Left empty, the node
    // offers no callbacks and refuses all ids and entities.
    std::map<std::string, Callback> callbacks;
    std::set<int> takesIds;
    std::set<std::string> takesEntities;
};

// These setters change nothing on the item; they leave a line in the record, with numbers and
// flags turned into text. Image paths need not exist, since no file is opened here.
class FakeMenuItem : public MenuItem, public MenuItemProperties, public CallRecord {
public:
    static IntrusivePtr<FakeMenuItem> create() { return makeAndInit<FakeMenuItem>(); }

    void setImageNormal(const std::string& path) override { record("imageN", path); }
    void setImageSelected(const std::string& path) override { record("imageS", path); }
    void setImageDisabled(const std::string& path) override { record("imageD", path); }
    void setText(const std::string& text) override { record("text", text); }
    void setFont(const std::string& path) override { record("font", path); }
    void setSystemFontName(const std::string& file) override { record("systemfont", file); }
    void setSystemFontSize(int size) override { record("systemfontsize", std::to_string(size)); }
    void setSound(const std::string& name) override { record("sound", name); }
    void useScaleEffect(bool on) override { record("scaleeffect", toStr(on)); }
    void setDelayOnActivate(float seconds) override { record("delay", toStr(seconds)); }
};

class FakeText : public Label, public TextProperties, public CallRecord {
public:
    static IntrusivePtr<FakeText> create() { return makeAndInit<FakeText>(); }

    void setSourceString(const std::string& text) override { record("source", text); }
    // Only the size goes into the record, so a difference elsewhere in the stretch value does not
    // show in a comparison.
    void setStrech(const Strech& strech) override { record("strech", toStr(strech.size)); }
    void setTTFFontName(const std::string& file) override { record("ttf", file); }
    void setTTFFontSize(int size) override { record("ttfsize", std::to_string(size)); }
    void useLocation(bool on) override { record("location", toStr(on)); }
};

class FakeScrollMenu : public Layer, public ScrollMenuProperties, public CallRecord {
public:
    static IntrusivePtr<FakeScrollMenu> create() { return makeAndInit<FakeScrollMenu>(); }

    void setEnabled(bool on) override { record("enabled", toStr(on)); }
    // Reads back the stored count, so a caller that asks for the columns after setting them gets
    // its own number. Reading leaves no line in the record.
    int getAlignedColums() const override { return columns; }
    void setAlignedColums(int count) override {
        columns = count;
        record("cols", std::to_string(count));
    }
    void setAlignedStartPosition(const Point& position) override { record("alignstart", toStr(position)); }
    void setGrisSize(const Size& size) override { record("grid", toStr(size)); }
    void setScissorRect(const Rect& rect) override { record("scissor", rectToStr(rect)); }
    void setScissorEnabled(bool on) override { record("scissorenabled", toStr(on)); }
    void setScrollEnabled(bool on) override { record("scrollenabled", toStr(on)); }
    void setAllowScrollByX(bool on) override { record("byx", toStr(on)); }
    void setAllowScrollByY(bool on) override { record("byy", toStr(on)); }

    // Returns the first pushed item with that name, so with duplicates the earliest wins, and null
    // if there is none.
    MenuItem* getItemByName(const std::string& name) override {
        for (const auto& item : items) {
            if (item->getName() == name) {
                return item;
            }
        }
        return nullptr;
    }
    // Joins the five texts with "|", keeping empty ones in place: a normal and a selected image
    // alone give "push:n.png|s.png|||". The item itself receives none of them. It is held both as
    // a child and in the item list, so the returned pointer stays valid while this menu keeps it.
    MenuItem* pushItem(const std::string& normal, const std::string& selected, const std::string& disabled,
                       const std::string& font, const std::string& text) override {
        record("push", normal + "|" + selected + "|" + disabled + "|" + font + "|" + text);
        items.push_back(FakeMenuItem::create());
        addChild(items.back());
        return items.back();
    }
    // Moves no items; the column count passed in is merely recorded and does not touch the stored
    // one.
    void align(int count) override { record("align", std::to_string(count)); }
    // Adds the node as an ordinary child and also remembers it as unclipped, so a test can tell it
    // from children added the usual way.
    void addChildNotScissor(Node* child, int localZOrder) override {
        record("unclipped", child->getName());
        unclipped.push_back(child);
        addChild(child, localZOrder);
    }

    // The value a caller sees until it sets a column count.
    int columns = 99999;
    std::vector<IntrusivePtr<FakeMenuItem>> items;
    // Plain pointers that own nothing: an entry is usable as long as its node is kept alive
    // elsewhere, normally by being a child of this menu.
    std::vector<Node*> unclipped;
};

class FakePanel : public Node, public PanelProperties, public CallRecord {
public:
    static IntrusivePtr<FakePanel> create() { return makeAndInit<FakePanel>(); }

    void setFolder(const std::string& folder) override { record("folder", folder); }
};

// Books the fakes once per test program.
inline void bookFakeNodes() {
    // The initialiser of a static local runs on the first call alone, and an inline function
    // shares that static across the source files of a program. Fixtures can therefore call this
    // before every test without booking a type twice.
    static const bool booked = [] {
        Factory& factory = Singlton<Factory>::shared();
        factory.book<FakeExtendedNode>("fake_nodeext");
        factory.book<FakeMenuItem>("fake_menuitem");
        factory.book<FakeText>("fake_text");
        factory.book<FakeScrollMenu>("fake_scrollmenu");
        factory.book<FakePanel>("fake_panel");
        return true;
    }();
    (void)booked;
}

} // namespace sw::test
