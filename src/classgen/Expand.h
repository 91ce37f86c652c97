// Template expansion with an optional listener, for tools that want to see
// where the tags are (a template checker, say) without a second tokenizer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ClassGen.h"

namespace classgen {

struct TTagEvent {
    size_t Start;        // offset of the tag's "<"
    size_t NameOffset;   // offset of the name (the template's end when it is empty)
    std::string Name;    // as spelled, possibly empty
    size_t BodyOffset;   // offset of the first byte after the name
    std::string Body;    // raw parameter text up to the closing ">"
    bool Closed;         // false when no closing ">" came before the end
    size_t End;          // offset just past the closing ">" (or the template's end)
};

class TExpandListener {
public:
    virtual ~TExpandListener() = default;
    // Called for every tag, before its parameters are decoded.
    virtual void OnTag(const TTagEvent& /*tag*/) {}
    // A "<" not followed by a tag start had blanks after it that were dropped.
    virtual void OnDroppedBlanks(size_t /*lessOffset*/, size_t /*count*/) {}
    // False: the expansion does not decode parameters, so a faulty one does
    // not stop it (a checker reports such faults itself).
    virtual bool DecodesParams() const { return true; }
};

// ExpandText with a listener (which may be null).
std::string ExpandText(std::string_view bytes, const TTagValueFn& tagValue,
                       TExpandListener* listener);

}  // namespace classgen
