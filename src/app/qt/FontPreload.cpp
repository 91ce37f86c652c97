// Reading the font configuration early, on a thread of its own.
#include "FontPreload.h"

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <system_error>
#include <locale.h>

namespace {

void LoadFontConfiguration() {
    // Qt sets the process's locale meanwhile; a C locale of the thread's own
    // keeps fontconfig's reading of numbers off that. (Its files write them
    // the C way anyway.)
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c) uselocale(c);
    // Fontconfig keeps the configuration it loads as the current one, which
    // Qt's font database then takes.
    FcInit();
    if (c) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(c);
    }
}

}  // namespace

TFontPreload::TFontPreload() {
    try {
        thread_ = std::thread(LoadFontConfiguration);
    } catch (const std::system_error&) {
        // No thread to spare: the fonts load on first use, as without this.
    }
}

TFontPreload::~TFontPreload() {
    Wait();
}

void TFontPreload::Wait() {
    if (thread_.joinable()) thread_.join();
}
