// Reads the font configuration on a thread of its own while the application
// connects to the display. Fontconfig parses its configuration files on first
// use, which is the largest single cost of showing the first window, and the
// first text laid out would otherwise wait for it.
#pragma once

#include <thread>

class TFontPreload {
public:
    TFontPreload();
    ~TFontPreload();
    TFontPreload(const TFontPreload&) = delete;
    TFontPreload& operator=(const TFontPreload&) = delete;

    // Waits until the configuration is read; call before any text is laid
    // out, so that it is not read twice at once.
    void Wait();

private:
    std::thread thread_;
};
