// The core's one seam to the operating system: reading a template and
// replacing an output file. Each system has its own implementation in a
// folder of its own (src/platform/posix, src/platform/windows); everything
// above this seam is the same everywhere.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "OutputSink.h"

namespace classgen {

// A template opened for reading; others may read it meanwhile, but not
// write it. Closed when destroyed.
class TTemplateReader {
public:
    virtual ~TTemplateReader() = default;
    // Reads up to `count` bytes; 0 at the end of the file. A read error
    // counts as the end of the file.
    virtual size_t Read(char* buffer, size_t count) = 0;
};

// The new contents of an output file, written to a private temporary file
// beside it. Commit puts them in place in one step; destroying the object
// without a successful Commit discards them: an existing output keeps its
// bytes and no temporary file is left behind.
class TOutputFile : public TOutputSink {
public:
    // Makes the contents durable and replaces the output with them.
    // Throws EInOutError.
    virtual void Commit() = 0;
};

// A private temporary file with no name, in the system's folder for
// temporary files ($TMPDIR on POSIX): output held back until a command has
// succeeded. It vanishes when destroyed, and with the process however that
// ends. Every failure throws EInOutError.
class TScratchFile {
public:
    virtual ~TScratchFile() = default;
    // Appends bytes.
    virtual void Write(std::string_view bytes) = 0;
    // Reads back what was written, from its start on the first call; 0 at
    // the end. Nothing may be written after the first call.
    virtual size_t ReadBack(char* buffer, size_t count) = 0;
    // Copies everything written to the process's standard output, in the
    // system's cheapest way; instead of ReadBack, never after it. (The C
    // stream stdout must have been flushed.)
    virtual void SendToStandardOutput() = 0;
};

// Standard output when what is written there can be taken back: a regular
// file written at its end (a shell's "> file" or ">> file"). Writing goes
// straight to it; Retract cuts the file back to the length it had when this
// object was made, so a failed command leaves it as it was. A fatal signal
// cuts it back by the same rule, where the system has signals.
class TRetractableOutput : public TOutputSink {
public:
    // Write throws EInOutError.

    // True when other programs may be appending to the file meanwhile (it is
    // open for appending, as a log): what is written there should be final.
    virtual bool Appending() const { return false; }

    // Takes back what was written through this object: cuts the file back to
    // its old length, but only while it is exactly that length plus what
    // was written, since any other change is another program's; and does
    // nothing at all when nothing was written. Otherwise the file is left as
    // it is and EInOutError says why.
    virtual void Retract() = 0;
};

// What stood at an output's name when it was looked at, for the overwrite
// question; each system keeps there what tells that file from any other.
class TOutputLook {
public:
    virtual ~TOutputLook() = default;
    // True when a file (not a folder) stands there, perhaps through links; a
    // link to a missing file counts, as its target would be created.
    virtual bool Exists() const = 0;
};

// The system behind the core. Callers hand the core the one to use (tests a
// fake); Platform() is this system's.
//
// One thread at a time: while an output is being replaced (from
// ReplaceOutput, CreateOutput or CreateNewOutput until its TOutputFile is
// gone) or standard output can be taken back (while the
// TRetractableOutput lives), the POSIX platform swaps the process's handlers
// of the fatal signals, so that a signal cleans up after it, and it may
// set the umask for a moment to read it. Another thread that creates files
// or handles signals meanwhile would see that state.
class TPlatform {
public:
    virtual ~TPlatform() = default;

    // Opens a template for reading, or returns null when it cannot be
    // opened (missing, unreadable, a folder, held open for writing, also
    // as this process's own standard output), and, since opening and
    // reading must never wait, when it is no regular file (a FIFO whose
    // writer may never come, a device).
    virtual std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name) = 0;

    // The same, but for a command that may wait: a FIFO, a pipe or a device
    // is read as `cat` reads it, waiting for a writer and for data.
    virtual std::unique_ptr<TTemplateReader> OpenTemplateStream(const std::string& name) {
        return OpenTemplate(name);
    }

    // Looks at what stands at the output's name now: the file the overwrite
    // question is about (which file it is, and where the name's links lead).
    virtual std::unique_ptr<TOutputLook> LookAtOutput(const std::string& path) = 0;

    // Starts the new contents of the output `seen` looked at, which existed:
    // only that file is replaced. When the name has changed since (it leads
    // elsewhere, the file was replaced or removed), now or before Commit, the
    // change is left alone and the output fails with "File access denied".
    // Otherwise as CreateOutput.
    virtual std::unique_ptr<TOutputFile> ReplaceOutput(const TOutputLook& seen) = 0;

    // Checks that the output could be written as it stands and starts its
    // new contents, whatever stands there (nobody is asked). Throws
    // EInOutError with the system's code when not: a missing folder, a
    // folder of that name, a read-only file ...
    virtual std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) = 0;

    // The same for an output that was not there when looked for (so nobody
    // was asked about replacing it): whatever has appeared there since, now
    // or before Commit, is left alone, and the output fails with "File
    // access denied".
    virtual std::unique_ptr<TOutputFile> CreateNewOutput(const std::string& path) = 0;

    // Creates a scratch file (see TScratchFile).
    virtual std::unique_ptr<TScratchFile> CreateScratchFile() = 0;

    // Standard output as a TRetractableOutput, or null where writing to it
    // cannot be taken back (a pipe, a terminal, a device, a file not open
    // for writing, or one written in its middle, whose later bytes a cut
    // would lose). The C stream stdout must hold nothing unwritten.
    virtual std::unique_ptr<TRetractableOutput> RetractableStandardOutput() = 0;
};

// This system's implementation, the default wherever a TPlatform is taken.
// Defined in src/platform, which the core itself does not link: only a
// caller that uses the default needs it.
TPlatform& Platform();

}  // namespace classgen
