#pragma once
// Standard output as the file an icon goes to ("-" on the command line),
// its bytes as they are on every system; and whether a person watches the
// streams. (Standard input is read as a file is: FileReader::standardInput.)

#include "core/bytes.h"
#include "core/file_error.h"
#include "core/result.h"

namespace morvane {

// Every byte written to standard output and flushed, or why not.
Status<FileError> writeStandardOutput(const Bytes& bytes);

// Whether a person is watching: the stream is a terminal.
bool standardOutputIsTerminal();
bool standardErrorIsTerminal();

}  // namespace morvane
