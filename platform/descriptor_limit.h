#pragma once
// Living within a limit of open files (ulimit -n).
//
// The programs keep few files open themselves, but the libraries under them
// open descriptors as they go: the X connection, the GL renderer, the sound
// library, and the toolkit a wake-up pipe for the event loop of every
// thread it starts (the file dialogs' and the pictures' helpers). One that
// cannot be opened ends the process inside the library (the toolkit's
// event loop stops it with SIGTRAP), so the limit is settled first thing:
// the soft limit, which a shell's `ulimit -S -n` may set low, is raised to
// the hard one, which a process may do without privileges. Where even the
// hard limit is below what a program was measured to need, it says so at
// its start instead of running (DescriptorLimitHolds, or a box of its own
// where the toolkit can still show one).
//
// Sections: the limit
#include <cstdio>

// ---- the limit -------------------------------------------------------------------
// Raises this process's soft limit of open descriptors (RLIMIT_NOFILE) to
// its hard limit, and answers the soft limit then (RLIM_INFINITY, the
// largest number, when there is none).
unsigned long long RaiseDescriptorLimit();

// Whether `limit` (what RaiseDescriptorLimit answered) holds `need` open
// descriptors; otherwise one line on `err`, headed by the program's name,
// says how many are needed and how many the limit allows.
bool DescriptorLimitHolds(const char* program, unsigned long long limit, unsigned long long need,
                          std::FILE* err = stderr);
