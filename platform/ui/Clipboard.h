#pragma once
// The clipboard's picture. Whether the clipboard holds one is kept from Qt's change signal, so
// asking is free: on X11 every look at the clipboard is a round trip to the program that owns it,
// too slow for a timer's tick. Only ClipboardImage fetches the picture itself.

#include <QImage>

namespace tf {

// True while the clipboard holds a picture (as of the last change Qt reported).
bool ClipboardHasImage();
// The clipboard's picture; a null image when it holds none.
QImage ClipboardImage();

} // namespace tf
