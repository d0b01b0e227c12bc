#pragma once
// What the list fillers need to know about the fonts of the form whose lists they fill: the width
// of a text in the list font of each size class, in the form's own font, and the values of the
// form's layout (size class, width of a blank, twips per pixel, scroll-bar width). The forms give
// their measures through SetListMeasures; core code without forms and the tests use FixedMeasures.
// Widths are in twips.

#include <cstdint>
#include <string_view>

namespace tf {

class ListMeasures {
public:
    virtual ~ListMeasures() = default;

    // Width of `text` in the list font of size class 1..3 (the lists' three font sizes).
    virtual int32_t listTextWidth(int fontSize, std::string_view text) const = 0;
    // Width of `text` in the current font of the main window (right-aligned header texts).
    virtual int32_t textWidth(std::string_view text) const = 0;
    // The current size class of the lists (FontState), 1..3.
    virtual int fontState() const = 0;
    // Width of one blank in the main window's font (SpaceW).
    virtual int32_t spaceWidth() const = 0;
    // Twips per horizontal pixel of the screen (TwpX).
    virtual double twipsPerPixel() const = 0;
    // Width of a vertical scroll bar, in pixels.
    virtual int scrollBarPixels() const = 0;
};

// Every character charW[size] twips wide (index 0 for the main window's font).
class FixedMeasures : public ListMeasures {
public:
    int32_t charW[4] = {90, 90, 100, 120};
    int sizeClass = 1;
    int32_t blankW = 45;
    double twpX = 15;
    int scrollPx = 17;

    int32_t listTextWidth(int fontSize, std::string_view text) const override {
        return charW[fontSize >= 1 && fontSize <= 3 ? fontSize : 1] * static_cast<int32_t>(text.size());
    }
    int32_t textWidth(std::string_view text) const override { return charW[0] * static_cast<int32_t>(text.size()); }
    int fontState() const override { return sizeClass; }
    int32_t spaceWidth() const override { return blankW; }
    double twipsPerPixel() const override { return twpX; }
    int scrollBarPixels() const override { return scrollPx; }
};

// The measures in use; FixedMeasures until a form installs its own. The form keeps ownership.
ListMeasures& Measures();
// nullptr goes back to the fixed measures.
void SetListMeasures(ListMeasures* measures);

} // namespace tf
