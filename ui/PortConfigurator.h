#pragma once

#include <windows.h>

#include <cstddef>

// The network-port configurator: the host's program, or ours when the host names none.

// The program started when the host gives no command line.
constexpr char kDefaultPortConfigurator[] = "Pelmo2io.exe";

// `program` beside `module` first, then beside `application`: the full path of the first
// that exists as a file, into `path` (`size` bytes, always terminated). False, with `path`
// empty, when neither folder holds it. The current directory and the search path are never
// looked at, so a program of that name planted in the working folder is not started.
bool FindPortConfigurator(const char* program, HINSTANCE module, HINSTANCE application, char* path, size_t size);
