#pragma once
// An indexed control array: cBtn(0) .. cBtn(6), one handler for the whole array with the index as
// its first argument. Members are loaded by index (not necessarily from 0 or without gaps), and a
// handler connected to the array also serves the members loaded after the connection.

#include "platform/ui/Control.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tf {

template <class T> class ControlArray {
public:
    ControlArray(Form* form, std::string name) : m_form(form), m_name(std::move(name)) {}
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // The member with that index; throws std::out_of_range when it is not loaded.
    T& operator()(int index) const {
        auto it = m_items.find(index);
        if (it == m_items.end()) throw std::out_of_range(m_name + "(" + std::to_string(index) + ") is not loaded");
        return *it->second;
    }
    bool Exists(int index) const { return m_items.count(index) != 0; }

    // Creates the member `index` (the designs' Load statement) with the extra constructor
    // arguments of T after the form; an existing member is replaced.
    template <class... Args> T& Load(int index, Args&&... args) {
        auto item = std::make_unique<T>(m_form, std::forward<Args>(args)...);
        item->setIdentity(m_name, index);
        T& ref = *item;
        m_items[index] = std::move(item);
        for (auto& connector : m_connectors) connector(ref);
        return ref;
    }
    void Unload(int index) { m_items.erase(index); }

    int Count() const { return static_cast<int>(m_items.size()); }
    // The lowest and highest loaded index; -1 when the array is empty.
    int LBound() const { return m_items.empty() ? -1 : m_items.begin()->first; }
    int UBound() const { return m_items.empty() ? -1 : m_items.rbegin()->first; }
    std::vector<int> indices() const {
        std::vector<int> v;
        for (auto& [i, item] : m_items) v.push_back(i);
        return v;
    }

    // Connects `signal` of every member, loaded now or later, to `handler(index, arguments...)`.
    template <class... A, class R, class... H>
    void Connect(void (Control::*signal)(A...), R* receiver, void (R::*handler)(H...)) {
        auto connector = [signal, receiver, handler](T& item) {
            const int index = item.Index();
            QObject::connect(&item, signal, receiver, [receiver, handler, index](A... a) {
                (receiver->*handler)(index, std::forward<A>(a)...);
            });
        };
        for (auto& [i, item] : m_items) connector(*item);
        m_connectors.push_back(connector);
    }

private:
    Form* m_form;
    std::string m_name;
    std::map<int, std::unique_ptr<T>> m_items;
    std::vector<std::function<void(T&)>> m_connectors;
};

} // namespace tf
