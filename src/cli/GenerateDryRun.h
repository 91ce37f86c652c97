// generate --dry-run and --diff: for each output, whether generate would
// write, replace or keep it, and why; writes nothing and asks nothing.
#pragma once

#include "ClassGen.h"
#include "Commands.h"

namespace cli {

// Prints one line per output ("Stack.hpp: would be written (a new file)"),
// and with options.Diff a unified diff of the old text and the new. Throws
// what generate would throw (a template that cannot be opened or expanded),
// with `progress` naming the output and template it was at. Templates and
// outputs are looked at through `system`.
void DryRunFiles(const TGenerateOptions& options, classgen::TTemplateInputs& inputs,
                 const classgen::TTagEnvironment& env, classgen::TGenerateProgress& progress,
                 classgen::TPlatform& system);

}  // namespace cli
