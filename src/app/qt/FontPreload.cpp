#include "FontPreload.h"

#include <fontconfig/fontconfig.h>

// Fontconfig keeps the configuration FcInit loads as the current one, which
// Qt's font database then takes.
TFontPreload::TFontPreload() : thread_([] { FcInit(); }) {}

TFontPreload::~TFontPreload() {
    Wait();
}

void TFontPreload::Wait() {
    if (thread_.joinable()) thread_.join();
}
