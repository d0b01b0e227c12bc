#pragma once
// The persistent drawing surface of forms and picture boxes: what is drawn stays in an image
// (Image) that the widget paints from, over a background picture (Picture) that Cls goes back to.
//
// Drawing methods in twips (Line, Circle, PSet, Point, Print, PaintPicture) use the surface's fore,
// fill and back colours and its font, as the designs' pictures keep twips as their scale. The
// block and pixel methods (BitBlt, StretchBlt, GetPixel, SetPixelV, MoveToEx, LineTo,
// DrawFocusRect) work in pixels. The image grows with the widget and never shrinks, so nothing
// drawn is lost by making a window smaller. Colours are 0x00BBGGRR.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <string_view>

class QPainter;
class QWidget;

namespace tf {

// A block of `bytes` for the pictures of the first window, set aside by the program's main at the
// start; FaultInImageMemory, on a thread of its own, touches its pages, and the pictures use the
// block from then on until it is used up. Both are plain memory work, safe before the QApplication
// exists. The block is left out of child processes, so that a fork (a library starting a helper)
// does not make its pages fault again at their next write.
void ReserveImageMemory(size_t bytes);
void FaultInImageMemory();

class Surface {
public:
    virtual ~Surface() = default;

    // The background picture (null when none) and the image drawn so far.
    const QImage& Picture() const { return m_picture; }
    const QImage& Image() const { return m_image; }
    // A new background picture; what was drawn is replaced by it, as Cls would.
    virtual void SetPicture(const QImage& picture);
    // Makes what was drawn the background picture.
    void ImageToPicture();
    // Clears the drawing: the image shows the background picture at its top-left corner on the back
    // colour; CurrentX and CurrentY return to 0.
    void Cls();

    float CurrentX = 0, CurrentY = 0;
    // 0 solid, 1 transparent: whether Circle fills its disc with FillColor.
    int FillStyle = 1;
    int32_t FillColor = 0;
    // Line width in pixels.
    int DrawWidth = 1;

    // Twips. A line leaves out its end point; colour -1 draws in the fore colour.
    void Line(float x1, float y1, float x2, float y2, int32_t colour = -1);
    // The rectangle between two corners, outlined (fill false) or filled, both corners included.
    void LineBox(float x1, float y1, float x2, float y2, int32_t colour, bool fill);
    void Circle(float x, float y, float radius, int32_t colour = -1);
    void PSet(float x, float y, int32_t colour);
    // The colour at a point; -1 outside the image.
    int32_t Point(float x, float y) const;
    // Writes the text with its top-left corner at CurrentX, CurrentY in the font and fore colour
    // without painting a background; CurrentY then moves down by the text's height and CurrentX
    // returns to 0.
    void Print(std::string_view text);
    float TextWidth(std::string_view text) const;
    float TextHeight(std::string_view text) const;
    // Copies (stretching when the sizes differ) a part of a picture. Sizes below 0 take the
    // source's; the source part defaults to the whole picture.
    void PaintPicture(const QImage& src, float x, float y, float width = -1, float height = -1, float srcX = 0,
                      float srcY = 0, float srcWidth = -1, float srcHeight = -1);

    // Pixels. The source may be this surface's own image.
    void BitBlt(int x, int y, int width, int height, const QImage& src, int srcX, int srcY);
    void StretchBlt(int x, int y, int width, int height, const QImage& src, int srcX, int srcY, int srcWidth,
                    int srcHeight, bool halftone = true);
    int32_t GetPixel(int x, int y) const;
    void SetPixelV(int x, int y, int32_t colour);
    void MoveToEx(int x, int y);
    // A line from the current point, leaving out its end point, which becomes the current point.
    void LineTo(int x, int y, int32_t colour);
    // The dotted frame that inverts what it covers; drawing it twice erases it.
    void DrawFocusRect(const QRect& rect);
    // The solid outline of a rectangle (either corner first) drawn inverted, each pixel once: drawing
    // it again restores what was there (a rubber band).
    void InvertFrame(const QRect& pixels);

    // Twips to pixels of this surface.
    static int pxX(float twips);
    static int pxY(float twips);

protected:
    // The widget that shows the surface (its client area), and the colours and font of its owner.
    virtual QWidget* surfaceWidget() const = 0;
    virtual int32_t surfaceBackColor() const = 0;
    virtual int32_t surfaceForeColor() const = 0;
    virtual QFont surfaceFont() const = 0;
    // Paints the image into the widget; the paint event of the owner calls it.
    void paintSurface(QPainter& painter, const QRect& area);
    // Grows the image to the widget's size, keeping what it holds.
    void ensureImage();
    void changed();

private:
    QPainter* begin(QPainter& p);
    void invertPixel(int x, int y);
    void invertOutline(const QRect& rect, int step);
    void plot(int x, int y, uint32_t rgb);

    QImage m_image;
    QImage m_picture;
    QPoint m_penPos;
};

} // namespace tf
