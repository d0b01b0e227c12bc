#pragma once
// The rows of a list control as the core sees them: texts with a 32-bit item value each, and the
// selected row. The list box of the interface implements it; core code and its tests use
// MemRowList. Indices are 0-based; -1 is "no row".

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tf {

class RowList {
public:
    virtual ~RowList() = default;

    virtual int ListCount() const = 0;
    virtual std::string List(int index) const = 0;
    virtual int32_t ItemData(int index) const = 0;
    // Appends a row, or inserts it before `index` when index >= 0. Returns the new row's index.
    virtual int AddItem(std::string_view text, int32_t itemData = 0, int index = -1) = 0;
    virtual void SetList(int index, std::string_view text) = 0;
    virtual void SetItemData(int index, int32_t value) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual void Clear() = 0;
    // The selected row, -1 when none. Setting it from code behaves as a user's selection would
    // (the interface runs the list's click handler).
    virtual int ListIndex() const = 0;
    virtual void SetListIndex(int index) = 0;

    // Geometry and drawing, for fillers that align their texts: the list's width in twips, its two
    // tab stops in dialog units (a negative stop right-aligns the text after it at its absolute
    // value), and whether the list redraws. Switching the redraw processes no events itself: the
    // filler lets them run. A list that is never shown keeps the defaults.
    virtual int32_t ListWidth() const { return 0; }
    virtual void SetListTabs(int /*first*/, int /*second*/) {}
    virtual void SetListRedraw(bool /*on*/) {}

    // The first row whose text equals `text` exactly, -1 when none.
    int Find(std::string_view text) const {
        for (int i = 0, n = ListCount(); i < n; ++i)
            if (List(i) == text) return i;
        return -1;
    }
};

// A list held in memory, for core code that needs a scratch list and for tests.
class MemRowList : public RowList {
public:
    int ListCount() const override { return static_cast<int>(m_rows.size()); }
    std::string List(int index) const override { return valid(index) ? m_rows[size_t(index)].first : std::string(); }
    int32_t ItemData(int index) const override { return valid(index) ? m_rows[size_t(index)].second : 0; }
    int AddItem(std::string_view text, int32_t itemData = 0, int index = -1) override {
        if (index < 0 || index > ListCount()) index = ListCount();
        m_rows.insert(m_rows.begin() + index, {std::string(text), itemData});
        if (m_index >= index) ++m_index;
        return index;
    }
    void SetList(int index, std::string_view text) override {
        if (valid(index)) m_rows[size_t(index)].first = text;
    }
    void SetItemData(int index, int32_t value) override {
        if (valid(index)) m_rows[size_t(index)].second = value;
    }
    void RemoveItem(int index) override {
        if (!valid(index)) return;
        m_rows.erase(m_rows.begin() + index);
        if (m_index == index)
            m_index = -1;
        else if (m_index > index)
            --m_index;
    }
    void Clear() override {
        m_rows.clear();
        m_index = -1;
    }
    int ListIndex() const override { return m_index; }
    void SetListIndex(int index) override { m_index = valid(index) ? index : -1; }

    int32_t ListWidth() const override { return m_width; }
    void SetListWidth(int32_t twips) { m_width = twips; }
    void SetListTabs(int first, int second) override { m_tabs = {first, second}; }
    std::pair<int, int> ListTabs() const { return m_tabs; }
    void SetListRedraw(bool on) override { m_redraw = on; }
    bool ListRedraw() const { return m_redraw; }

private:
    bool valid(int index) const { return index >= 0 && index < ListCount(); }
    std::vector<std::pair<std::string, int32_t>> m_rows;
    int m_index = -1;
    int32_t m_width = 0;
    std::pair<int, int> m_tabs{0, 0};
    bool m_redraw = true;
};

} // namespace tf
