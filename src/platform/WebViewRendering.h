#pragma once
// How the web views reach the screen. A web view draws through Qt Quick, and a
// window that holds one is then put together by OpenGL as a whole: every
// change in it, down to a caret's blink in a text field, has the window drawn
// and sent to the screen whole. Where the display's OpenGL draws with the
// processor (a software rasterizer such as Mesa's llvmpipe: a machine without a
// graphics card, a remote or virtual desktop), that costs a few percent of a
// core twice a second for an idle window with the caret in a field. There the
// web views draw with Qt Quick's raster renderer, like every other widget: a
// change sends only the pixels that changed. With a graphics card, OpenGL does
// that work and nothing changes. A renderer the user chose through Qt's
// variables (QT_QUICK_BACKEND, QSG_RHI_BACKEND) stands.

namespace webViewRendering {

// Makes the choice, once per run, before the first web view or web profile
// exists (later calls do nothing); a graphical application only.
void chooseForTheDisplay();

} // namespace webViewRendering
