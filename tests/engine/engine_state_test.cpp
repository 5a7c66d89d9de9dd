// The engine state over the recording device: start-up and its failures, the
// device search, frame begin with lost devices, resizing, reset, the frame
// rate and the pick ray.
#include <cmath>

#include "engine/draw_resources.h"
#include "tests/engine/engine_access.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Builds the log line the recording device writes for one CreateDevice try, so a test can compare
// the whole sequence of tries. Depth is the format's numeric value, as std::to_string prints the
// enum. The defaults match the 800 x 600 window and the interval these tests' starts log.
std::string CreateEntry(unsigned ms, unsigned depth, UINT w = 800, UINT h = 600,
                        const char* interval = "0x00000000") {
  return "CreateDevice 64 ms=" + std::to_string(ms) + " depth=" + std::to_string(depth) +
         " size=" + std::to_string(w) + "x" + std::to_string(h) + " interval=" + interval;
}

}  // namespace

// ---- start-up -----------------------------------------------------------------------------
TEST_F(EngineTest, StartUpFailuresGiveTheirMessages) {
  // With Direct3D creation failing, InitDirect3D carries the message back in its result. The
  // CreateDevice that follows has no enumerated adapter to search, so it fails with the adapter
  // message.
  m_script.m_failDirect3DCreate = true;
  const InitResult init = g_Engine.InitDirect3D();
  EXPECT_FALSE(init.success);
  EXPECT_EQ(init.message, "DirectX could not be initialized");

  const InitResult noAdapter = g_Engine.CreateDevice(&m_window, true);
  EXPECT_FALSE(noAdapter.success);
  EXPECT_EQ(noAdapter.message, "No video adapter found for windowed mode.");

  m_script.m_failDirect3DCreate = false;
  // Clearing the depth formats leaves the windowed combo nothing to try, so the device search ends
  // with the format message.
  m_script.m_depthFormats.clear();
  ASSERT_TRUE(g_Engine.InitDirect3D().success);
  const InitResult noFormat = g_Engine.CreateDevice(&m_window, true);
  EXPECT_FALSE(noFormat.success);
  EXPECT_EQ(noFormat.message, "No compatible video format found for windowed mode.");
  // A failed start leaves no combo in use and the engine inactive, with one suspension counted.
  EXPECT_EQ(g_Engine.ComboInUse(), nullptr);
  EXPECT_FALSE(Inside(g_Engine).Active());
  EXPECT_EQ(g_SuspendCount, 1);
}

TEST_F(EngineTest, EnumerationKeepsPreferenceOrderAndTheDesktopMode) {
  // The depth formats and multisample types are given out of order. Enumeration must sort depth
  // formats into D24S8, D24X8, D32, D16, and multisample types ascending, whatever order the
  // device reports them in.
  m_script.m_depthFormats = {D3DFMT_D16, D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8};
  m_script.m_multiSampleTypes = {8, 0, 2};
  // The desktop mode becomes the windowed combo's only display mode.
  m_script.m_desktopMode = {1600, 900, 75, D3DFMT_X8R8G8B8};
  ASSERT_TRUE(g_Engine.InitDirect3D().success);
  ASSERT_EQ(Inside(g_Engine).Adapters().size(), 1u);
  const AdapterInfo& adapter = *Inside(g_Engine).Adapters()[0];
  EXPECT_EQ(adapter.m_ordinal, 0);
  EXPECT_STREQ(adapter.m_identifier.Description, "Recording device");
  const DeviceCombo& combo = adapter.m_windowedCombo;
  EXPECT_EQ(combo.m_depthStencilFormats,
            (std::vector<D3DFORMAT>{D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D16}));
  EXPECT_EQ(combo.m_multiSampleTypes, (std::vector<D3DMULTISAMPLE_TYPE>{0, 2, 8}));
  ASSERT_EQ(combo.m_displayModes.size(), 1u);
  EXPECT_EQ(combo.m_displayModes[0], m_script.m_desktopMode);
  EXPECT_EQ(combo.m_adapter, &adapter);
}

// The search goes from the highest multisample type down, trying each depth format in preference
// order within a type, and stops at the first device accepted.
TEST_F(EngineTest, DeviceSearchTakesTheHighestWorkingMultisampleType) {
  m_script.m_multiSampleTypes = {0, 2, 4};
  m_script.m_depthFormats = {D3DFMT_D24S8, D3DFMT_D16};
  // Type 4 fails with every depth format; type 2 only with D16.
  m_script.m_deviceAccepts = [](const D3DPRESENT_PARAMETERS& p) {
    // Traced: 4/D24S8 and 4/D16 fail on the type, 2/D24S8 fails on the format, and 2/D16 is
    // accepted. That makes four tries, and type 0 is never reached.
    return p.MultiSampleType < 4 && p.AutoDepthStencilFormat == D3DFMT_D16;
  };
  StartEngine();
  // StartEngine cleared the log; read the parameters the device got.
  EXPECT_EQ(g_Engine.PresentParameters().MultiSampleType, 2u);
  EXPECT_EQ(g_Engine.PresentParameters().AutoDepthStencilFormat, D3DFMT_D16);

  // A fresh engine and a cleared log leave the second start's tries as the only CreateDevice
  // entries.
  testkit::FreshEngine();
  m_script.m_log.Clear();
  ASSERT_TRUE(g_Engine.InitDirect3D().success);
  ASSERT_TRUE(g_Engine.CreateDevice(&m_window, true).success);
  const std::vector<std::string> tries = Log().Matching("CreateDevice");
  EXPECT_EQ(tries, (std::vector<std::string>{CreateEntry(4, D3DFMT_D24S8), CreateEntry(4, D3DFMT_D16),
                                             CreateEntry(2, D3DFMT_D24S8), CreateEntry(2, D3DFMT_D16)}));
}

TEST_F(EngineTest, CreatedDeviceIsActiveWithItsParametersAndDefaults) {
  m_script.m_multiSampleTypes = {0, 2, 4};
  // Here the very first try, the highest type 4 with D24S8, is the device kept. Passing false for
  // vsync gives the immediate presentation interval.
  StartEngine(/*vsync=*/false);
  const D3DPRESENT_PARAMETERS& p = g_Engine.PresentParameters();
  EXPECT_EQ(p.MultiSampleType, 4u);
  EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24S8);
  EXPECT_EQ(p.BackBufferWidth, 800u);
  EXPECT_EQ(p.BackBufferHeight, 600u);
  // The 800 x 600 window is on a screen that is the desktop mode, so the back buffer takes the
  // desktop's format.
  EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);  // the screen is the desktop mode
  EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_TRUE(p.Windowed && p.EnableAutoDepthStencil);
  EXPECT_EQ(p.hDeviceWindow, &m_window);
  EXPECT_EQ(Inside(g_Engine).ClearFlags(), 3u);
  EXPECT_EQ(g_Engine.BackBufferSize().cx, 800);
  EXPECT_EQ(g_Engine.BackBufferSize().cy, 600);
  EXPECT_TRUE(Inside(g_Engine).Active());
  EXPECT_EQ(g_SuspendCount, 0);
  DWORD filter = 0;
  for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER}) {
    g_Engine.Device()->GetSamplerState(0, s, &filter);
    EXPECT_EQ(filter, D3DTEXF_LINEAR) << s;
  }
  EXPECT_EQ(RenderState(D3DRS_MULTISAMPLEANTIALIAS), 1u);
}

TEST_F(EngineTest, ScreenOtherThanTheDesktopLeavesTheBackBufferFormatToTheDevice) {
  // A screen size other than the desktop mode leaves the back buffer format UNKNOWN for the device
  // to choose. The device then reports X8R8G8B8 in its back buffer description.
  m_window.m_screen = {1024, 768};
  ASSERT_TRUE(g_Engine.InitDirect3D().success);
  ASSERT_TRUE(g_Engine.CreateDevice(&m_window, true).success);
  EXPECT_EQ(g_Engine.PresentParameters().BackBufferFormat, D3DFMT_UNKNOWN);
  // With vsync on (the true passed to CreateDevice), the default interval is used instead of
  // immediate.
  EXPECT_EQ(g_Engine.PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
  EXPECT_EQ(Inside(g_Engine).BackBufferDesc().Format, D3DFMT_X8R8G8B8);
}

TEST(FindDisplayMode, PicksTheHighestRefreshRateOfTheExactSize) {
  // Two 1024 x 768 modes share the top refresh rate of 75. The expected result is the earlier one,
  // format 22.
  const std::vector<DisplayMode> modes = {
      {1024, 768, 60, 22}, {1024, 768, 75, 22}, {800, 600, 85, 22}, {1024, 768, 75, 23}};
  EXPECT_EQ(FindDisplayMode(modes, 1024, 768), (DisplayMode{1024, 768, 75, 22}));
  EXPECT_EQ(FindDisplayMode(modes, 800, 600), (DisplayMode{800, 600, 85, 22}));
  EXPECT_EQ(FindDisplayMode(modes, 1280, 1024), DisplayMode{});
  EXPECT_EQ(FindDisplayMode({}, 1024, 768).Format, D3DFMT_UNKNOWN);
}

// ---- frames --------------------------------------------------------------------------------
TEST_F(EngineTest, FrameBeginClearsBeginsTheSceneAndAppliesTheCamera) {
  StartEngine();
  g_Engine.SetClearColor(0xFF204080);
  g_Engine.SetAmbientColor(0xFF101010);
  ASSERT_TRUE(g_Engine.BeginFrame());
  // An active device with a working frame never sleeps.
  EXPECT_TRUE(m_sleeps.empty());
  // The clear comes before BeginScene. The projection uses the 800 / 600 back-buffer aspect and
  // the camera's own view matrix.
  EXPECT_EQ(Log().Entries()[0], "Clear 0 3 0xFF204080 1 0");
  EXPECT_EQ(Log().Entries()[1], "BeginScene");
  EXPECT_EQ(RenderState(D3DRS_AMBIENT), 0xFF101010u);
  D3DXMATRIX projection, expected, view;
  g_Engine.Device()->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixPerspectiveFovLH(&expected, m_camera.m_fieldOfView, 800.0f / 600.0f, m_camera.m_nearPlane,
                             m_camera.m_farPlane);
  EXPECT_EQ(projection, expected);
  g_Engine.Device()->GetTransform(D3DTS_VIEW, &view);
  EXPECT_EQ(view, m_camera.m_view);
}

TEST_F(EngineTest, FailedBeginSceneOrMissingDeviceSkipsTheFrame) {
  // With no device and the engine inactive, BeginFrame sleeps 50 ms and reports no frame.
  EXPECT_FALSE(g_Engine.BeginFrame());  // no device yet (and inactive: it sleeps)
  EXPECT_EQ(m_sleeps, std::vector<int>{50});
  StartEngine();
  m_script.m_beginSceneResults = {D3DERR_INVALIDCALL};
  EXPECT_FALSE(g_Engine.BeginFrame());
}

// The queued cooperative answers are DEVICELOST and then DEVICENOTRESET. The first frame stays
// lost without resetting; the second resets at the back-buffer size and begins. Each of the two
// frames sleeps 50 ms.
TEST_F(EngineTest, LostDeviceWaitsUntilItCanBeReset) {
  StartEngine();
  Inside(g_Engine).MarkDeviceLost();
  m_script.m_cooperativeResults = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
  EXPECT_FALSE(g_Engine.BeginFrame());
  EXPECT_TRUE(Inside(g_Engine).DeviceLost());
  EXPECT_EQ(Log().Count("Reset"), 0);
  EXPECT_TRUE(g_Engine.BeginFrame());
  EXPECT_FALSE(Inside(g_Engine).DeviceLost());
  EXPECT_EQ(Log().Count("Reset 800 600"), 1);
  EXPECT_EQ(m_sleeps, (std::vector<int>{50, 50}));
}

TEST_F(EngineTest, FailedResetIsRetriedByTheNextFrame) {
  StartEngine();
  ASSERT_TRUE(g_Engine.BeginFrame());
  // Present answering DEVICELOST in EndFrame is what marks the device lost.
  m_script.m_presentResults = {D3DERR_DEVICELOST};
  EndFrame();
  ASSERT_TRUE(Inside(g_Engine).DeviceLost());
  // The next frame's reset fails and the device stays lost. The frame after that tries the reset
  // again, so two Reset entries appear.
  m_script.m_resetResults = {D3DERR_DEVICELOST};
  EXPECT_FALSE(g_Engine.BeginFrame());
  EXPECT_TRUE(Inside(g_Engine).DeviceLost());
  EXPECT_TRUE(g_Engine.BeginFrame());  // the device answers NOTRESET again
  EXPECT_EQ(Log().Count("Reset"), 2);
  EXPECT_FALSE(Inside(g_Engine).DeviceLost());
}

TEST_F(EngineTest, CooperativeDeviceClearsTheLostFlagWithoutReset) {
  StartEngine();
  Inside(g_Engine).MarkDeviceLost();
  // When the cooperative check answers OK, the lost flag clears without any Reset.
  m_script.m_cooperativeResults = {D3D_OK};
  EXPECT_TRUE(g_Engine.BeginFrame());
  EXPECT_FALSE(Inside(g_Engine).DeviceLost());
  EXPECT_EQ(Log().Count("Reset"), 0);
}

TEST_F(EngineTest, LostDeviceOnAMinimisedWindowStillBeginsTheScene) {
  StartEngine();
  Inside(g_Engine).MarkDeviceLost();
  // While minimised, the lost device is not checked at all: no TestCooperativeLevel call, one 50
  // ms sleep, and the scene still begins.
  Inside(g_Engine).OnSize(SIZE_MINIMIZED);
  EXPECT_TRUE(g_Engine.BeginFrame());
  EXPECT_EQ(Log().Count("TestCooperativeLevel"), 0);
  EXPECT_EQ(m_sleeps, std::vector<int>{50});
}

TEST_F(EngineTest, FrameRateReadsZeroUntilTheFirstIntervalOverOneSecond) {
  StartEngine();
  const double start = m_clock.Now();
  // Frames are counted per interval, and the rate is published only once the elapsed time is
  // strictly over one second. Sixty frames ending exactly at 1.0 s leave it at 0.
  for (int frame = 1; frame <= 60; ++frame) {
    m_clock.Set(start + frame / 60.0);
    Inside(g_Engine).UpdateFPS();
  }
  EXPECT_EQ(g_Engine.Fps(), 0.0);  // exactly one second is not over it
  // The 61st frame at 61/60 s gives 61 frames over 61/60 s, which reads 60.
  m_clock.Set(start + 61 / 60.0);
  Inside(g_Engine).UpdateFPS();
  EXPECT_NEAR(g_Engine.Fps(), 60.0, 1e-6);
  // The next interval counts afresh: 21 frames over 1.05 s read 20.
  const double second = m_clock.Now();
  // Frames come 0.05 s apart. At frame 19 (0.95 s) the old 60 still stands, and frame 20 lands
  // exactly on 1.0 s. Frame 21, at 1.05 s, publishes 21 / 1.05 = 20.
  for (int frame = 1; frame <= 21; ++frame) {
    m_clock.Set(second + frame * 0.05);
    Inside(g_Engine).UpdateFPS();
    if (frame == 19) {
      EXPECT_NEAR(g_Engine.Fps(), 60.0, 1e-6);
    }
  }
  EXPECT_NEAR(g_Engine.Fps(), 20.0, 1e-6);
}

// ---- resizing -------------------------------------------------------------------------------
TEST_F(EngineTest, MinimiseThenRestoreOrMaximiseLeavesTheSuspendCount) {
  StartEngine();
  for (int second : {SIZE_RESTORED, SIZE_MAXIMIZED}) {
    // A minimise is reported with a 0 x 0 client, as a real minimised window has.
    m_window.SetClientSize(0, 0);
    g_Engine.Resize(SIZE_MINIMIZED);
    EXPECT_EQ(g_SuspendCount, 1);
    EXPECT_FALSE(Inside(g_Engine).Active());
    m_window.SetClientSize(800, 600);
    g_Engine.Resize(second);
    EXPECT_EQ(g_SuspendCount, 0) << second;
    EXPECT_TRUE(Inside(g_Engine).Active()) << second;
    // The restore after a maximise returns to a plain window, so each loop pass starts from the
    // same state.
    g_Engine.Resize(SIZE_RESTORED);  // back to a plain window
  }
  // A minimise reported twice is still one suspension.
  m_window.SetClientSize(0, 0);
  // The same minimise reported twice must not suspend twice, or the single restore would leave the
  // count at 1.
  g_Engine.Resize(SIZE_MINIMIZED);
  g_Engine.Resize(SIZE_MINIMIZED);
  m_window.SetClientSize(800, 600);
  g_Engine.Resize(SIZE_RESTORED);
  EXPECT_EQ(g_SuspendCount, 0);
  EXPECT_TRUE(Inside(g_Engine).Active());
  // The 0 x 0 client of the minimised window never reached the device.
  EXPECT_EQ(Log().Count("Reset"), 0) << Log().Dump();
}

TEST_F(EngineTest, OnlyAChangedClientSizeResetsTheDevice) {
  StartEngine();
  // A maximise or restore with an unchanged client size must not reset the device.
  g_Engine.Resize(SIZE_MAXIMIZED);  // same size: the window manager may do that
  g_Engine.Resize(SIZE_RESTORED);
  EXPECT_EQ(Log().Count("Reset"), 0);
  m_window.SetClientSize(1024, 700);
  g_Engine.Resize(SIZE_RESTORED);
  EXPECT_EQ(Log().Matching("Reset"),
            std::vector<std::string>{"Reset 1024 700 ms=0 depth=75 interval=0x00000000"});
  EXPECT_EQ(g_Engine.BackBufferSize().cx, 1024);
  EXPECT_EQ(g_Engine.BackBufferSize().cy, 700);
  // A single pixel of difference is enough for another reset.
  m_window.SetClientSize(1024, 701);
  g_Engine.Resize(SIZE_RESTORED);
  EXPECT_EQ(Log().Count("Reset"), 2);
}

TEST_F(EngineTest, ZeroHeightClientIsIgnoredBySizeEvents) {
  StartEngine();
  g_Engine.Resize(SIZE_MINIMIZED);
  m_window.SetClientSize(0, 0);
  // A restore reported while the client is still 0 x 0 is ignored, so the engine stays minimised
  // and suspended.
  g_Engine.Resize(SIZE_RESTORED);  // not yet restored on screen
  EXPECT_TRUE(Inside(g_Engine).Minimized());
  EXPECT_EQ(g_SuspendCount, 1);
}

TEST_F(EngineTest, FailedResizeResetIsRetriedByTheNextFrame) {
  StartEngine();
  // A reset failing inside Resize marks the device lost. The next BeginFrame resets again at the
  // same 640 x 480, and the back buffer then takes that size.
  m_script.m_resetResults = {D3DERR_OUTOFVIDEOMEMORY};
  m_window.SetClientSize(640, 480);
  g_Engine.Resize(SIZE_RESTORED);
  EXPECT_TRUE(Inside(g_Engine).DeviceLost());
  EXPECT_TRUE(g_Engine.BeginFrame());
  EXPECT_EQ(Log().Matching("Reset"),
            (std::vector<std::string>{"Reset 640 480 ms=0 depth=75 interval=0x00000000",
                                      "Reset 640 480 ms=0 depth=75 interval=0x00000000"}));
  EXPECT_EQ(g_Engine.BackBufferSize().cx, 640);
}

// ---- reset -----------------------------------------------------------------------------------
TEST_F(EngineTest, ResetReappliesRecordedStatesLightsAndFontsAndSprites) {
  StartEngine();
  D3DLIGHT9 light;
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Direction = D3DXVECTOR3(0.5f, 0.5f, -0.7f);
  light.Diffuse = {1, 1, 1, 1};
  g_Engine.SetLight(0, &light);
  g_Engine.SetFillMode(D3DFILL_SOLID);
  g_Engine.SetSpecularEnable(true);
  g_Engine.SetFogEnable(true);
  g_Engine.SetFogColor(0xFF112233);
  g_Engine.SetFogRange(10.0f, 800.0f);
  CKVRFont font;
  ASSERT_EQ(D3DXCreateFontA(g_Engine.Device(), 17, 9, 400, 1, 0, 1, 7, 0, 0, "Verdana", &font.m_font),
            D3D_OK);
  CKVRSprite sprite;
  // A sprite made without a texture still has an interface, so it takes part in the lost and reset
  // calls.
  ASSERT_TRUE(sprite.Create(nullptr));
  // This record has no interface, which is why the log shows only one Font.OnLostDevice.
  CKVRFont noFont;  // a record without an interface is passed over
  // States the reset must put back, disturbed on the device beforehand.
  g_Engine.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  g_Engine.Device()->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  g_Engine.Device()->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, 0);
  m_script.m_log.Clear();

  ASSERT_EQ(Inside(g_Engine).ResetDevice(), D3D_OK);
  const auto& e = Log().Entries();
  const int reset = Log().IndexOf("Reset 800 600 ms=0 depth=75 interval=0x00000000");
  // The font and the sprite lose their device objects before Reset (entries 0 and 1) and restore
  // them after it.
  ASSERT_GE(reset, 2);
  EXPECT_EQ(e[0], "Font.OnLostDevice");
  EXPECT_EQ(e[1], "Sprite.OnLostDevice");
  EXPECT_GT(Log().IndexOf("Font.OnResetDevice"), reset);
  EXPECT_GT(Log().IndexOf("Sprite.OnResetDevice"), reset);
  EXPECT_EQ(Log().Count("SetLight"), 1);
  // The one recorded light is set again. Enable is called once for each of eight light slots, and
  // slot 0 ends enabled.
  EXPECT_EQ(Log().Count("LightEnable"), 8);
  D3DLIGHT9 applied;
  BOOL on = 0;
  g_Engine.Device()->GetLight(0, &applied);
  g_Engine.Device()->GetLightEnable(0, &on);
  EXPECT_EQ(applied, light);
  EXPECT_TRUE(on);
  EXPECT_EQ(RenderState(D3DRS_FILLMODE), D3DFILL_SOLID);
  EXPECT_EQ(RenderState(D3DRS_SPECULARENABLE), 1u);
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(RenderState(D3DRS_RANGEFOGENABLE), 1u);
  EXPECT_EQ(RenderState(D3DRS_FOGVERTEXMODE), D3DFOG_LINEAR);
  EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), 0xFF112233u);
  EXPECT_EQ(RenderState(D3DRS_FOGSTART), FloatToDWORD(10.0f));
  EXPECT_EQ(RenderState(D3DRS_FOGEND), FloatToDWORD(800.0f));
  DWORD filter = 0;
  for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER}) {
    g_Engine.Device()->GetSamplerState(0, s, &filter);
    EXPECT_EQ(filter, D3DTEXF_LINEAR) << s;
  }
  EXPECT_EQ(RenderState(D3DRS_MULTISAMPLEANTIALIAS), 1u);
}

// ---- pick ray ---------------------------------------------------------------------------------
TEST_F(EngineTest, ScreenRayThroughTheCentreFollowsTheCamera) {
  StartEngine();
  m_camera.SetEye(100, -50, 300);
  m_camera.LookAt(0, 0, 0);
  ASSERT_TRUE(g_Engine.BeginFrame());
  D3DXVECTOR3 origin, direction;
  // Pixel (400, 300) is the centre of the 800 x 600 back buffer. Its ray starts at the eye and
  // points along the normalised eye-to-target direction.
  g_Engine.GetScreenRay(&origin, &direction, 400, 300);
  D3DXVECTOR3 expected = D3DXVECTOR3(0, 0, 0) - m_camera.m_eye;
  D3DXVec3Normalize(&expected, &expected);
  EXPECT_NEAR(origin.x, 100, 1e-3);
  EXPECT_NEAR(origin.y, -50, 1e-3);
  EXPECT_NEAR(origin.z, 300, 1e-3);
  EXPECT_NEAR(direction.x, expected.x, 1e-5);
  EXPECT_NEAR(direction.y, expected.y, 1e-5);
  EXPECT_NEAR(direction.z, expected.z, 1e-5);
  // A point right of the centre bends the ray towards the camera's right.
  g_Engine.GetScreenRay(&origin, &direction, 700, 300);
  EXPECT_GT(D3DXVec3Dot(&direction, &m_camera.m_right), 0.0f);
}

TEST_F(EngineTest, MinimisedClientNeverDividesByZero) {
  // The client is 0 x 0, so the projection and the pick ray must not divide by that size. Both
  // stay finite, and the direction stays of unit length.
  m_window.SetClientSize(0, 0);
  StartEngine();
  ASSERT_TRUE(g_Engine.BeginFrame());
  D3DXMATRIX projection;
  g_Engine.Device()->GetTransform(D3DTS_PROJECTION, &projection);
  EXPECT_TRUE(std::isfinite(projection._11) && std::isfinite(projection._22));
  D3DXVECTOR3 origin, direction;
  g_Engine.GetScreenRay(&origin, &direction, 10, 10);
  EXPECT_TRUE(std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z));
  EXPECT_NEAR(D3DXVec3Length(&direction), 1.0f, 1e-5);
}

// ---- records and shutdown -------------------------------------------------------------------------
TEST_F(EngineTest, RecordsRegisterForTheirLifetimeOnly) {
  {
    // Each record registers with the engine when it is constructed.
    CKVRTexture texture;
    CKVRSprite sprite;
    CKVRFont font;
    EXPECT_EQ(Inside(g_Engine).Textures().size(), 1u);
    EXPECT_EQ(Inside(g_Engine).Sprites().size(), 1u);
    EXPECT_EQ(Inside(g_Engine).Fonts().size(), 1u);
    // Unregistering the same font twice leaves the list empty without error. The destructors at
    // the end of the block unregister the rest.
    g_Engine.UnregisterFont(&font);  // the owner unregisters early...
    g_Engine.UnregisterFont(&font);  // ...twice: harmless
    EXPECT_TRUE(Inside(g_Engine).Fonts().empty());
  }  // ...and the destructors unregister the rest
  EXPECT_TRUE(Inside(g_Engine).Textures().empty());
  EXPECT_TRUE(Inside(g_Engine).Sprites().empty());
  EXPECT_TRUE(Inside(g_Engine).Fonts().empty());
}

TEST_F(EngineTest, ShutdownReleasesEveryInterfaceButKeepsTheRecords) {
  StartEngine();
  CKVRTexture texture;
  ASSERT_TRUE(texture.CreateBlank(false));
  CKVRSprite sprite;
  ASSERT_TRUE(sprite.Create(&texture));
  sprite.m_useSourceRect = true;
  CKVRFont font;
  ASSERT_EQ(D3DXCreateFontA(g_Engine.Device(), 25, 13, 400, 1, 0, 1, 7, 0, 0, "Verdana", &font.m_font),
            D3D_OK);
  font.m_height = 25;
  // Shutdown releases every device interface and resets the records' fields: the source-rect flag
  // goes false and the font height goes to 0. The records stay registered, while adapters, the
  // combo in use, the device and Direct3D are all cleared.
  g_Engine.Shutdown();
  EXPECT_EQ(texture.m_d3dTexture, nullptr);
  EXPECT_EQ(sprite.m_sprite, nullptr);
  EXPECT_FALSE(sprite.m_useSourceRect);
  EXPECT_EQ(font.m_font, nullptr);
  EXPECT_EQ(font.m_height, 0);
  EXPECT_EQ(Inside(g_Engine).Textures().size(), 1u);
  EXPECT_TRUE(Inside(g_Engine).Adapters().empty());
  EXPECT_EQ(g_Engine.ComboInUse(), nullptr);
  EXPECT_EQ(g_Engine.Device(), nullptr);
  EXPECT_EQ(Inside(g_Engine).Direct3D(), nullptr);
}
