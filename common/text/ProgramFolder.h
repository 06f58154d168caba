#pragma once

#include <QString>

// The running executable's folder, with a trailing separator: files beside the
// program are found there whatever the current directory.
QString programFolder();
