// Where expanded text goes, piece by piece.
#pragma once

#include <string>
#include <string_view>

namespace classgen {

class TOutputSink {
public:
    virtual ~TOutputSink() = default;
    // Throws when the bytes cannot be stored (EInOutError for a file).
    virtual void Write(std::string_view bytes) = 0;
};

// Collects everything in memory.
class TStringSink : public TOutputSink {
public:
    void Write(std::string_view bytes) override { Text += bytes; }
    std::string Text;
};

}  // namespace classgen
