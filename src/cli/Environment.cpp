// What "date" and "time" read on the command line: the user's regional
// settings, and the clock unless SOURCE_DATE_EPOCH pins it.
#include "Environment.h"

#include <utility>

#include "System.h"

namespace cli {

classgen::TTagEnvironment TagEnvironmentFromProcess() {
    classgen::TTagEnvironment env;
    env.ReadRegional = platform::UserRegionalSettings;
    if (auto pinned = platform::SourceDateEpochClock()) env.Clock = std::move(*pinned);
    return env;
}

}  // namespace cli
