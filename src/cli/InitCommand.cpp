// morvane-cli init: the sample templates copied into a folder.
#include "Commands.h"

#include <string>

#include "CommandOutput.h"
#include "Messages.h"
#include "SampleTemplates.h"
#include "System.h"

namespace cli {

int RunInit(const TInitOptions& options, classgen::TPlatform& system) {
    const platform::TSampleTemplates samples =
        platform::ReadSampleTemplates(platform::SampleTemplatesFolder(platform::ProgramFolder()));
    EnterFolder(options.Folder);

    // Without --force a template that is there is the user's and stays;
    // only the missing ones are copied.
    for (const std::string& name : platform::WriteSampleTemplates(samples, options.Force, system))
        PutError(ErrorLine("kept existing " + name + " (use --force to replace it with the sample)"));
    return 0;
}

}  // namespace cli
