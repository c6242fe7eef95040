#pragma once

#include "IntrusivePtr.h"
#include "Singlton.h"
#include "base/Macros.h"
#include "base/Ref.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// Builds objects by the type names content files give them. Node and event types share
// one name space; callers tell them apart with build<T>.
class Factory : public Singlton<Factory> {
public:
    // The type table is filled once per process (the framework's types, then registration()).
    static constexpr bool kKeptByResets = true;

    class IObject : public Ref {
    public:
        virtual IntrusivePtr<Ref> build() = 0;
    };

    template <class T> class Object : public IObject {
    public:
        IntrusivePtr<Ref> build() override { return IntrusivePtr<Ref>(T::create()); }
    };

    // For engine classes created with a pointer argument, such as a progress timer that gets
    // its sprite later.
    template <class T> class ObjectPointer : public IObject {
    public:
        IntrusivePtr<Ref> build() override { return IntrusivePtr<Ref>(T::create(nullptr)); }
    };

    template <class T> void book(const std::string& key) {
        SW_ASSERT(m_objects.find(key) == m_objects.end());
        m_objects[key] = make_intrusive<Object<T>>();
    }

    template <class T> void book_pointer(const std::string& key) {
        // The condition text is part of the diagnostics; keep its spelling.
        // clang-format off
        SW_ASSERT(m_objects.find( key ) == m_objects.end());
        // clang-format on
        m_objects[key] = make_intrusive<ObjectPointer<T>>();
    }

    // Null, with a log line, for a name nobody booked (names are case-sensitive).
    IntrusivePtr<Ref> build(std::string_view key) const;

    // The builder booked under the name, null when none is; bookings are never replaced, so a
    // caller may keep it.
    IObject* find(std::string_view key) const {
        auto it = m_objects.find(key);
        return it == m_objects.end() ? nullptr : it->second.ptr();
    }

    // Every booked name, in name order.
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        list.reserve(m_objects.size());
        for (const auto& entry : m_objects) {
            list.push_back(entry.first);
        }
        return list;
    }

    // Null when the name builds something that is not a T; that object is released at once.
    template <class T> IntrusivePtr<T> build(std::string_view key) const {
        IntrusivePtr<Ref> object = build(key);
        return IntrusivePtr<T>(dynamic_cast<T*>(object.ptr()));
    }

private:
    friend class Singlton<Factory>;
    Factory();

    // Transparent, so that a name read from a description is looked up without a copy.
    std::map<std::string, IntrusivePtr<IObject>, std::less<>> m_objects;
};

} // namespace sw
