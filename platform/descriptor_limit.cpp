/*
 * Raises the soft limit of open descriptors to the hard limit, then checks the answer against a
 * program's measured need and prints one line when it falls short.
 */
#include "platform/descriptor_limit.h"

#include <sys/resource.h>

unsigned long long RaiseDescriptorLimit() {
  rlimit limit{};
  // An unreadable limit answers RLIM_INFINITY, so the check lets the program run.
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return RLIM_INFINITY;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    // A refused raise keeps the old soft limit.
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur;
}

bool DescriptorLimitHolds(const char* program, unsigned long long limit, unsigned long long need,
                          std::FILE* err) {
  if (limit >= need) return true;
  std::fprintf(err,
               "%s: too few open files allowed: about %llu are needed at a time, and the limit (ulimit -n) "
               "allows %llu\n",
               program, need, limit);
  return false;
}
