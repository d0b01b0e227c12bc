#pragma once
// The painter slots: the swatch lists of an open dialog, which the main window's timer paints as it
// paints its own two lists. A dialog registers a slot by setting both PaintPics[slot] and
// PaintLists[slot] (slots 1 to 4; index 0 is unused) when it loads, and clears them when it closes.
//
// Per painter pair (0 the palette list, 1 the equivalents list, 2 to 5 the slots 1 to 4) LastTop
// holds the list's top row when its swatches were last painted: an owner sets -1 after changing the
// list (a full repaint at the next tick), and may hold -2 while refilling it (the pair is
// suspended). VisRows (platform/ui/Theme.h) rows are painted for pairs 0, 1, 2 and 5, VisRows2 for
// pair 3 and VisRows3 for pair 4 (the map editor's second and third lists).

#include <QPointer>

#include <cstdint>
#include <functional>

namespace tf {

class ListBox;
class PictureBox;

// The painter's timer sleeps while it has nothing to do; its owner sets the hook that wakes it.
// Every change of a pair's LastTop and every change of a list box's top row wake it.
inline std::function<void()> WakePainterHook;
inline void WakePainter() {
    if (WakePainterHook) WakePainterHook();
}

// A pair's LastTop: a 16-bit value whose every assignment wakes the painter.
class PairTop {
public:
    constexpr PairTop(int16_t top = -1) : m_top(top) {}
    PairTop& operator=(int top) {
        m_top = static_cast<int16_t>(top);
        WakePainter();
        return *this;
    }
    operator int16_t() const { return m_top; }

private:
    int16_t m_top;
};

inline QPointer<PictureBox> PaintPics[5];
inline QPointer<ListBox> PaintLists[5];
inline PairTop LastTop[6];
inline int16_t VisRows2 = 10, VisRows3 = 4;

// Every slot empty and every pair repainted, for tests.
void ResetPainterSlots();

} // namespace tf
