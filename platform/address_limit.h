#pragma once
// Living within an address-space limit (ulimit -v).
//
// Threads cost address space that the programs never use: the C library
// reserves 64 MiB for the allocator arena of each thread that allocates, and
// gives each new thread a stack as large as the stack limit (8 MiB by
// default). The programs run some twenty threads (the software renderer's,
// the toolkit's, the mixer's), so under a limit these reservations, not the
// memory in use, fill the address space; the renderer and the sound library
// then fail allocations they do not check and the process dies inside them,
// and a thread the toolkit cannot start leaves it waiting for ever.
//
// Both programs call KeepWithinAddressLimit first, before any thread starts.
//
// What the libraries allocate for themselves (the software renderer's copies
// and shaders, the sound library's mixer) is not checked: a failure there
// ends the process. So before each large step (start-up, a new puzzle) the
// programs compare what is left under the limit with what the step is
// measured to need, and say so instead of starting the step when it is short
// (FitsAddressSpace, AddressSpaceLeftFor).
//
// Sections: threads - the room left

// ---- threads ---------------------------------------------------------------------
// Under a finite address-space limit: every thread allocates from one shared
// arena, and new threads get stacks of at most 2 MiB (the C library's own
// size when the stack limit is unlimited). Without a limit it does nothing.
void KeepWithinAddressLimit();

// The largest stack a new thread gets under an address-space limit.
inline constexpr unsigned long kLimitedThreadStackBytes = 2ul * 1024 * 1024;

// ---- the room left ---------------------------------------------------------------
inline constexpr unsigned long long kMiB = 1024ull * 1024;

// The rule, on plain numbers of bytes: whether a step that needs `need`
// bytes of address space fits under `limit` when `mapped` are mapped
// already. No limit (RLIM_INFINITY, or 0) always fits; `mapped` at or
// above the limit never does (unless `need` is 0).
bool FitsAddressSpace(unsigned long long limit, unsigned long long mapped, unsigned long long need);

// This process's address-space limit (RLIMIT_AS, RLIM_INFINITY when none)
// and the address space it maps now (VmSize of /proc/self/status; 0 when it
// cannot be read, so that the check passes rather than refuses).
struct AddressSpace {
  unsigned long long limit = 0;
  unsigned long long mapped = 0;
};
AddressSpace CurrentAddressSpace();

// FitsAddressSpace for this process now.
bool AddressSpaceLeftFor(unsigned long long need);

// Test seam: while one lives, CurrentAddressSpace answers its figures
// instead of the process's own (the last made wins; not nested).
class ScopedAddressSpace {
 public:
  ScopedAddressSpace(unsigned long long limit, unsigned long long mapped);
  ~ScopedAddressSpace();
  ScopedAddressSpace(const ScopedAddressSpace&) = delete;
  ScopedAddressSpace& operator=(const ScopedAddressSpace&) = delete;
};
