#pragma once
// The thread swatch of the realistic view as a picture: the template of the current style
// recoloured for one thread colour (foundation/ThreadImage.h), shown in the main window's hidden
// picture ThreadPic, from which the swatch painter and the options preview copy it; and, for web
// pages, the same image framed and saved as a 63 x 26-pixel bitmap file.

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <filesystem>

namespace tf {

class PictureBox;

// The picture that receives rendered thread images; the main window publishes it at start-up.
inline QPointer<PictureBox> ThreadPic;

// The size of a saved thread image, in pixels.
inline constexpr int ThreadPicW = 63, ThreadPicH = 26;

// The thread image of a colour (the template's size); a null image when there is no usable
// template. Prepares the template first when ThreadBmpOk is not set.
QImage RenderThreadImg(int32_t colour);

// The image a web page shows for a colour: the thread image on the button face, 63 x 26 pixels,
// with a raised frame in fixed greys; a null image when there is no usable template.
QImage FramedThreadImg(int32_t colour);
// Writes FramedThreadImg of the colour as a bitmap file at the path, beside it and renamed over
// it, without waiting for the disk (pages make their images again at each publication). False when
// there is no usable template or the file cannot be written; no option changes.
bool SaveThreadImg(int32_t colour, const std::filesystem::path& path);

// Renders the thread image of `colour` into ThreadPic as its picture (ThreadPic sizes itself to
// it). With a save path it also writes the recoloured template to ThreadBmp, makes ThreadPic 63 x
// 26 pixels, draws a raised frame in fixed greys around it and saves what ThreadPic shows as a
// bitmap file at the path (replaced atomically): the image of FramedThreadImg. Any failure (no usable template, no
// ThreadPic, a file that cannot be written) turns optRealView off, so that swatches fall back to flat boxes; nothing is
// reported.
void MkThreadPic(int32_t colour, const std::filesystem::path& savePath = {});

} // namespace tf
