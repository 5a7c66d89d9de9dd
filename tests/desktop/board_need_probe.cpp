// What a board's pieces cost in address space on the GL device, every
// piece drawn (as the screen saver draws its boards): the growth of this
// process's peak address space (VmPeak) from a device that has drawn empty
// frames to the board made (our meshes and the GL storage the renderer
// keeps for them; the same from run to run), and to its first frames (the
// renderer's own allocations to draw them added; these differ from run to
// run by tens of MiB on a large board). Prints one line: columns, rows,
// definition, "back" or "no-back", the two growths in KiB. Run by the
// memory-need test and by hand, one board a process, under a display and a
// limit far above the need (so that the threads share one arena, as under
// any limit):
//
//   (ulimit -v 4194304; xvfb-run -a build/bin/board_need_probe <columns> <rows> <definition 1..4> [back])
#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "platform/address_limit.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/gl/gl_host_widget.h"
#include "puzzle/puzzle_board.h"

namespace {
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFrames = 5;

// One field of /proc/self/status in KiB ("VmPeak", "VmSize").
long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

// A camera over the board's middle that sees all of it, and one light.
void LookAtTheWholeBoard(const CPuzzleBoard& board) {
  IDirect3DDevice9* device = g_Engine.Device();
  const float extent = std::max(float(board.m_width) * kHeight / kWidth, float(board.m_height)) + 60;
  const float distance = extent / 2 / std::tan(D3DX_PI / 8) * 1.05f;
  const float cx = float(board.m_width) / 2, cy = float(board.m_height) / 2;
  const D3DXVECTOR3 eye(cx, cy - distance * 0.1f, distance), at(cx, cy, 0), up(0, 1, 0);
  D3DXMATRIX view, projection;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kWidth) / kHeight, distance / 10, distance * 3);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {0.75f, 0.75f, 0.75f, 1};
  light.Direction = {-0.3f, 0.4f, -0.85f};
  device->SetLight(0, &light);
  device->LightEnable(0, 1);
}

void Frame(CPuzzleBoard* board) {
  IDirect3DDevice9* device = g_Engine.Device();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204080, 1.0f, 0);
  device->BeginScene();
  if (board) board->Render();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  QOpenGLContext::currentContext()->functions()->glFinish();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: board_need_probe <columns> <rows> <definition 1..4> [back]\n", stderr);
    return 2;
  }
  const int columns = std::atoi(argv[1]), rows = std::atoi(argv[2]), definition = std::atoi(argv[3]);
  const bool back = argc > 4 && std::string(argv[4]) == "back";
  KeepWithinAddressLimit();  // under a limit, as the programs do
  QApplication app(argc, argv);
  // The installation's files the screen saver's boards use, and the
  // game's first sample picture.
  const std::string folder = QCoreApplication::applicationDirPath().toStdString();
  const std::string textures = folder + "/Textures/";
  GLHostWidget widget;
  widget.resize(kWidth, kHeight);
  widget.show();
  QElapsedTimer waited;
  waited.start();
  while (!widget.IsShowing() && waited.elapsed() < 5000) QApplication::processEvents();
  SetDirect3DFactory([] { return Direct3DCreate9GL(); });
  if (!g_Engine.InitDirect3D().success || !g_Engine.CreateDevice(&widget, false).success) {
    std::fputs("board_need_probe: no GL device\n", stderr);
    return 1;
  }
  CKVRTexture picture;
  if (!picture.LoadFromFile(folder + "/PuzzleSamples/Alpine Lake.jpg", 0)) {
    std::fputs("board_need_probe: no sample picture\n", stderr);
    return 1;
  }
  for (int i = 0; i < kFrames; ++i) Frame(nullptr);
  const long before = StatusKiB("VmSize");
  {
    CPuzzleBoard board;
    board.m_definition = definition;
    board.m_shinyPieces = true;
    board.m_cullToView = false;
    if (!board.CreateWithSeed(517, &picture, columns, rows, true, PieceShapeClassic, 75,
                              textures + "PieceEdge.png", back ? textures + "PieceBottom.png" : "")) {
      std::fputs("board_need_probe: the board was not made\n", stderr);
      return 1;
    }
    const long made = StatusKiB("VmPeak") - before;
    LookAtTheWholeBoard(board);
    for (int i = 0; i < kFrames; ++i) Frame(&board);
    std::printf("%d\t%d\t%d\t%s\t%ld\t%ld\n", columns, rows, definition, back ? "back" : "no-back", made,
                StatusKiB("VmPeak") - before);
  }
  picture.Release();
  g_Engine.Shutdown();
  return 0;
}
