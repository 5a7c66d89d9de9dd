// A file that takes for ever to open, preloaded (LD_PRELOAD) into a program
// by the desktop tests to hold it in the middle of its start-up or a
// scene's set-up: open() of a path that holds the text of the environment
// variable RAVELLE_HELD_OPEN writes "held: <path>" to the error output and
// never returns. Signals still reach the program's handlers meanwhile.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using Open = int (*)(const char*, int, ...);

void HoldIfAsked(const char* path) {
  const char* text = std::getenv("RAVELLE_HELD_OPEN");
  if (!text || !*text || !path || !std::strstr(path, text)) return;
  const char said[] = "held: ";
  if (write(2, said, sizeof said - 1) < 0 || write(2, path, std::strlen(path)) < 0 || write(2, "\n", 1) < 0) {
    // Held all the same.
  }
  for (;;) pause();
}

}  // namespace

// open64 is the same call on 64-bit systems: one body answers both names.
extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = mode_t(va_arg(args, unsigned));
    va_end(args);
  }
  HoldIfAsked(path);
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
  return real(path, flags, mode);
}
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
