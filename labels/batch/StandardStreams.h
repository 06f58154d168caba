#pragma once

// mirant-batch's standard streams as the platform has them.

// A person watches standard error, rather than a log or a pipe.
bool standardErrorIsTerminal();
// Standard output takes bytes as they are: Windows would turn LF into CR LF.
void standardOutputInBinary();
