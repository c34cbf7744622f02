#pragma once
// Standard output as the file an icon goes to ("-" on the command line),
// its bytes as they are on every system; and whether a person watches the
// streams. (Standard input is read as a file is: FileReader::standardInput.)

#include <cstdio>

#include "core/bytes.h"
#include "core/file_error.h"
#include "core/result.h"

namespace morvane {

// Every byte written to standard output and flushed, or why not.
Status<FileError> writeStandardOutput(const Bytes& bytes);

// A standard stream in binary mode, where the system has another (Windows):
// text mode would turn a picture's or an icon's line ends around.
void setBinaryMode(std::FILE* stream);

// Whether a person is watching: the stream is a terminal.
bool standardOutputIsTerminal();
bool standardErrorIsTerminal();

}  // namespace morvane
