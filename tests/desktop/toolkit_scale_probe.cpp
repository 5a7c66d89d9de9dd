// Starts the toolkit as both programs start it (SettleToolkitScale, then
// the application) and prints the toolkit's version and the factor it took
// for the primary screen, for the desktop test that holds the model of the
// toolkit's rules (ToolkitScaleFor) to the toolkit itself.
// toolkit_scale_probe <smallest layout width> <smallest layout height>
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "platform/toolkit/toolkit_scale.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: toolkit_scale_probe <width> <height>\n");
    return 2;
  }
  SettleToolkitScale("toolkit_scale_probe", {std::atoi(argv[1]), std::atoi(argv[2])});
  QApplication app(argc, argv);
  std::printf("toolkit %s factor %.9g\n", qVersion(), app.primaryScreen()->devicePixelRatio());
  return 0;
}
