#pragma once
// The scale factor the environment may set for the toolkit, for every
// screen (QT_SCALE_FACTOR=2) or for each screen (QT_SCREEN_SCALE_FACTORS,
// by order "2;1.5" or by name "DP-1=2;HDMI-1=1"). The toolkit takes any
// number there, and one out of reason (0, a negative, not finite, a
// billion) makes windows of no size or of sizes the X server cannot hold:
// no window shows and the program waits for ever. Both programs therefore
// drop such a setting before the toolkit starts, say so in one line on the
// error output, and start at the desktop's own factor.
//
// A usable factor is a finite number from kMinToolkitScale to
// kMaxToolkitScale: at a half the menus' and dialogs' texts are 6 pixels
// high, the least that can still be read; at eight the largest screens
// sold (7680 pixels wide) still hold 960 logical pixels, the width the
// start screen and the dialogs are laid out for.
//
// A usable factor can still be too large for the screen: QT_SCALE_FACTOR=8
// on a screen 1280 pixels wide, or a desktop whose dpi (Xft.dpi 10000)
// makes the toolkit's own factor a hundred, leaves a window of thousands
// of pixels whose start screen and top bar lie off the screen. Before the
// toolkit starts, the programs therefore ask the X server what the toolkit
// will find there (the work area of the screen, the desktop's Xft.dpi),
// work out the factor the toolkit will take from it and the environment,
// and where the smallest layout a program needs (the game's smallest
// window) would not fit the screen at that factor, lower QT_SCALE_FACTOR
// so that the whole factor is the largest that fits, with one line on the
// error output. The toolkit cannot take another factor once it runs (no
// public call changes it), so this is done before, with the X server's own
// answers and the toolkit's rules written out here: the desktop's factor
// on X11 is Xft.dpi / 96 (96 when unset or not above 0), rounded by
// QT_SCALE_FACTOR_ROUNDING_POLICY (the programs set no policy: the
// toolkit's default passes it through) and never below 1; a factor of
// QT_SCREEN_SCALE_FACTORS for the first screen replaces it; QT_SCALE_FACTOR
// multiplies it (the value set there may be below kMinToolkitScale: at
// Xft.dpi 10000 it is about 0.016). The first screen is the primary one,
// where both programs open their windows: on a desktop of several
// monitors inside one X screen (RandR's monitors) it is the primary
// monitor, or the first where none is, and the room the check measures is
// that monitor's part of the work area, not the X screen that spans them
// all. One thing only the toolkit sees is left out: the names of the
// screens (a factor given as "DP-1=2" is not matched).
//
// The rules written out are those of Qt 6.4 (6.4.2, as Debian 12 ships it),
// the toolkit the programs are built and run with. The desktop test
// ToolkitScale_Desktop.TheToolkitTakesTheFactorTheModelWorksOut starts the
// toolkit as the programs do under each rule and holds the factor it takes
// to the one modelled, where the programs keep it and where they lower it:
// a toolkit whose rules differ fails that test rather than a user's window.
//
// Sections: toolkit scale - fitting the screen
#include <cstdio>
#include <string_view>
#include <vector>

// ---- toolkit scale -------------------------------------------------------------------------------
inline constexpr double kMinToolkitScale = 0.5;
inline constexpr double kMaxToolkitScale = 8.0;

// Whether a value of QT_SCALE_FACTOR (perScreen false) or of
// QT_SCREEN_SCALE_FACTORS (true) is usable: a number (spaces around it and
// a leading + allowed) in the range; for each screen, every entry between
// the semicolons, after its "name=" when it has one (empty entries, which
// the toolkit skips, are allowed; an empty list is not).
bool UsableToolkitScale(std::string_view value, bool perScreen);

// Removes each of the two variables whose value is set, not empty and not
// usable from the environment, with one line on `err` for each, headed by
// the program's name. Call it before the toolkit starts (it reads the
// variables once, at its start); not thread-safe, as no environment
// change is.
void DropUnusableToolkitScale(const char* program, std::FILE* err = stderr);

// ---- fitting the screen --------------------------------------------------------------------------
// A width and a height in pixels; each use says of which kind.
struct PixelSize {
  int width = 0;
  int height = 0;
};

// Room left on the screen for the window manager's frame round a window
// (borders and title bar), in device pixels.
inline constexpr PixelSize kWindowFrameRoom{16, 48};

// A rectangle on the X screen, in device pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A monitor of the X screen, as RandR lists it (one for each output in
// use, or as `xrandr --setmonitor` made them).
struct ScreenMonitor {
  PixelRect box;
  bool primary = false;
};

// The room of the screen the toolkit makes its primary one, in device
// pixels: the primary monitor (the first one listed where none is) within
// the desktop's work area (_NET_WORKAREA, which spans every monitor); the
// work area as a whole where there is no monitor (no RandR) or the monitor
// lies outside it.
PixelSize PrimaryMonitorRoom(const std::vector<ScreenMonitor>& monitors, PixelRect workArea);

// What the toolkit takes its factor for the primary screen from: the
// primary monitor's room (PrimaryMonitorRoom) in device pixels, the desktop's dpi (Xft.dpi; 0 when
// unset) and the environment's settings (empty when unset).
struct ToolkitScaleSources {
  PixelSize screen;
  int desktopDpi = 0;
  std::string_view everyScreen;     // QT_SCALE_FACTOR
  std::string_view eachScreen;      // QT_SCREEN_SCALE_FACTORS
  std::string_view roundingPolicy;  // QT_SCALE_FACTOR_ROUNDING_POLICY
  std::string_view dpiScaling;      // QT_ENABLE_HIGHDPI_SCALING
};

// The factor (device pixels per layout pixel) the toolkit will take for
// the primary screen, by the rules above (Qt 6.4's); settings that do not
// parse count as unset, as in the toolkit.
double ToolkitScaleFor(const ToolkitScaleSources& sources);

// `factor` when `smallest` (layout pixels) and kWindowFrameRoom fit
// `screen` (device pixels) at it; otherwise the largest factor that fits,
// rounded down to a thousandth and not below kMinToolkitScale (a screen
// too small even then gets that least readable factor).
double FittingToolkitScale(double factor, PixelSize screen, PixelSize smallest);

// The desktop's dpi in the X server's resources (RESOURCE_MANAGER), as the
// toolkit reads it: the number after the last "Xft.dpi:<tab>" at a line's
// start that is one, rounded; 0 when there is none.
int DesktopDpiOf(std::string_view resources);

// Drops the unusable settings (DropUnusableToolkitScale), then, when the
// toolkit will run on the X server of DISPLAY (QT_QPA_PLATFORM unset or
// xcb), lowers QT_SCALE_FACTOR where the factor would leave less than
// `smallest` layout pixels (FittingToolkitScale), with one line on `err`.
// False when the toolkit would run on X and no X server answers at DISPLAY
// (unset, empty, malformed, or nobody there): one line on `err` says so,
// naming DISPLAY's value, and the program should end with status 1 without
// starting the toolkit, which would abort. Call it before the toolkit
// starts; not thread-safe.
bool SettleToolkitScale(const char* program, PixelSize smallest, std::FILE* err = stderr);
