/*
 * Trims the per-thread address-space reservations when RLIMIT_AS is finite, and answers whether a
 * step's measured need still fits under that limit. KeepWithinAddressLimit changes process-wide
 * defaults, so it affects only threads started after it. CurrentAddressSpace reads the limit and
 * VmSize unless a ScopedAddressSpace has stored figures in g_playedSpace.
 */
#include "platform/address_limit.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/data_file.h"

// Sections: threads - the room left

// ---- threads ----------------------------------------------------------------------------------

void KeepWithinAddressLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  mallopt(M_ARENA_MAX, 1);
  pthread_attr_t defaults;
  if (pthread_getattr_default_np(&defaults) != 0) return;
  size_t stack = 0;
  if (pthread_attr_getstacksize(&defaults, &stack) == 0 && stack > kLimitedThreadStackBytes &&
      pthread_attr_setstacksize(&defaults, kLimitedThreadStackBytes) == 0)
    pthread_setattr_default_np(&defaults);
  pthread_attr_destroy(&defaults);
}

// ---- the room left --------------------------------------------------------------------------
namespace {
std::optional<AddressSpace> g_playedSpace;  // ScopedAddressSpace's figures
}  // namespace

bool FitsAddressSpace(unsigned long long limit, unsigned long long mapped, unsigned long long need) {
  // Testing mapped < limit first keeps the subtraction from wrapping. With a 100 MiB limit and 90
  // MiB mapped, a need of 10 MiB fits and a need of 11 MiB does not.
  if (limit == 0 || limit == RLIM_INFINITY || need == 0) return true;
  return mapped < limit && need <= limit - mapped;
}

AddressSpace CurrentAddressSpace() {
  if (g_playedSpace) return *g_playedSpace;
  AddressSpace space;
  rlimit limit{};
  space.limit = getrlimit(RLIMIT_AS, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
  std::string status;
  if (!ReadDataFile("/proc/self/status", 64 * 1024, status)) return space;
  const size_t at = status.find("\nVmSize:");
  // The 8 skips "\nVmSize:"; the value is in kB. When the field is missing, mapped stays 0.
  if (at != std::string::npos) space.mapped = std::strtoull(status.c_str() + at + 8, nullptr, 10) * 1024;
  return space;
}

bool AddressSpaceLeftFor(unsigned long long need) {
  const AddressSpace space = CurrentAddressSpace();
  return FitsAddressSpace(space.limit, space.mapped, need);
}

ScopedAddressSpace::ScopedAddressSpace(unsigned long long limit, unsigned long long mapped) {
  g_playedSpace = AddressSpace{limit, mapped};
}

ScopedAddressSpace::~ScopedAddressSpace() { g_playedSpace.reset(); }
