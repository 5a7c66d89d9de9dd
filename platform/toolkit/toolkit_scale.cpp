// Sections: toolkit scale - fitting the screen - the X server
#include "platform/toolkit/toolkit_scale.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {
constexpr const char* kEveryScreen = "QT_SCALE_FACTOR";
constexpr const char* kEachScreen = "QT_SCREEN_SCALE_FACTORS";
constexpr double kBaseDpi = 96.0;  // the dpi of factor 1 on X11

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The whole of `text` as a number (spaces around it and a leading +
// allowed); nullopt when it is none.
template <typename Number>
std::optional<Number> Parsed(std::string_view text) {
  // Spaces are trimmed before the '+' is taken off, so " +2 " parses, but "+ 2" does not:
  // from_chars stops at the space left after the '+'.
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Number value{};
  // from_chars takes no leading '+' itself, hence the step above. It reads in the "C" form
  // whatever the locale, so "2,5" ends at the comma and gives nullopt.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool UsableFactor(std::string_view text) {
  const std::optional<double> factor = Parsed<double>(text);
  // from_chars accepts "inf" and "nan", which isfinite rejects here. Both range ends are usable:
  // 0.5 and 8 pass.
  return factor && std::isfinite(*factor) && *factor >= kMinToolkitScale && *factor <= kMaxToolkitScale;
}
}  // namespace

// ---- toolkit scale -------------------------------------------------------------------------------

bool UsableToolkitScale(std::string_view value, bool perScreen) {
  if (!perScreen) return UsableFactor(value);
  // A list of spaces only is refused, although a single empty entry inside a list is allowed.
  if (Trimmed(value).empty()) return false;
  while (true) {
    const std::size_t end = value.find(';');
    std::string_view entry = value.substr(0, end);
    // Only the text after the last '=' is checked: "a=b=2" checks "2". "DP-1=" leaves an empty
    // factor, which fails, since the empty-entry case below is only for entries without '='.
    if (const std::size_t equals = entry.rfind('='); equals != std::string_view::npos)
      entry = entry.substr(equals + 1);
    else if (Trimmed(entry).empty())
      entry = "1";  // an empty entry: skipped
    if (!UsableFactor(entry)) return false;
    // Example "DP-1=2;;1.5;": the entries checked are "2", "1" (for the empty one), "1.5" and "1"
    // (the trailing empty one), so the list is usable.
    if (end == std::string_view::npos) return true;
    value.remove_prefix(end + 1);
  }
}

void DropUnusableToolkitScale(const char* program, std::FILE* err) {
  for (const char* name : {kEveryScreen, kEachScreen}) {
    const char* value = std::getenv(name);
    // The loop yields these same pointers, so comparing `name` with kEachScreen by address picks
    // the per-screen rule. A set but empty value is left in place.
    if (!value || !*value || UsableToolkitScale(value, name == kEachScreen)) continue;
    std::fprintf(err,
                 "%s: %s=%s is not a usable scale factor (a number from %g to %g is); "
                 "the desktop's own factor is used\n",
                 program, name, value, kMinToolkitScale, kMaxToolkitScale);
    ::unsetenv(name);
  }
}

// ---- fitting the screen --------------------------------------------------------------------------
namespace {
// The desktop's factor from its dpi, rounded by the policy's name (any
// case; an unknown name passes it through, as no policy does).
double RoundedDpiFactor(double raw, std::string_view policy) {
  // Case is ignored but the whole length must match: "round" selects Round, "Rounded" selects
  // nothing and passes the factor through.
  const auto is = [policy](const char* name) {
    return policy.size() == std::char_traits<char>::length(name) &&
           ::strncasecmp(policy.data(), name, policy.size()) == 0;
  };
  double rounded = raw;
  if (is("Round"))
    rounded = std::floor(raw + 0.5);
  else if (is("Ceil"))
    rounded = std::ceil(raw);
  else if (is("Floor"))
    rounded = std::floor(raw);
  else if (is("RoundPreferFloor"))
    rounded = raw - std::floor(raw) < 0.75 ? std::floor(raw) : std::ceil(raw);
  // At Xft.dpi 48 the raw factor 0.5 becomes 1.
  return std::max(rounded, 1.0);
}

// The factor QT_SCREEN_SCALE_FACTORS gives the first screen: its first
// entry that parses to a positive number, when that entry has no name.
std::optional<double> FirstScreenFactor(std::string_view list) {
  while (true) {
    const std::size_t end = list.find(';');
    const std::string_view entry = list.substr(0, end);
    const std::size_t equals = entry.rfind('=');
    const std::optional<double> factor =
        Parsed<double>(equals == std::string_view::npos ? entry : entry.substr(equals + 1));
    // Entries that do not parse or are not above 0 (including empty ones) are skipped: "0;x;1.25"
    // gives 1.25.
    if (factor && *factor > 0.0) {
      // The first good entry decides. When it is named, no factor applies, so "DP-1=2;1.5" gives
      // nullopt, not 1.5.
      if (equals != std::string_view::npos) return std::nullopt;
      return factor;
    }
    if (end == std::string_view::npos) return std::nullopt;
    list.remove_prefix(end + 1);
  }
}
}  // namespace

double ToolkitScaleFor(const ToolkitScaleSources& sources) {
  double screenFactor = 1.0;
  // A screen factor replaces the dpi one even when QT_ENABLE_HIGHDPI_SCALING is 0.
  if (const std::optional<double> given = FirstScreenFactor(sources.eachScreen)) {
    screenFactor = *given;
  } else if (Parsed<int>(sources.dpiScaling).value_or(1) > 0) {
    const double dpi = sources.desktopDpi > 0 ? sources.desktopDpi : kBaseDpi;
    // Xft.dpi 144 with no policy gives 1.5 unrounded.
    screenFactor = RoundedDpiFactor(dpi / kBaseDpi, Trimmed(sources.roundingPolicy));
  }
  // No range check here: SettleToolkitScale drops unusable values before reading them. Example:
  // QT_SCALE_FACTOR=2 at Xft.dpi 144 gives 3.
  return Parsed<double>(sources.everyScreen).value_or(1.0) * screenFactor;
}

double FittingToolkitScale(double factor, PixelSize screen, PixelSize smallest) {
  // max(…, 1) keeps a zero smallest size from dividing by zero. Example: a 1280 x 1024 screen and
  // 960 x 600 needed give (1280-16)/960 ≈ 1.3167 across and (1024-48)/600 ≈ 1.6267 down.
  const double across = double(screen.width - kWindowFrameRoom.width) / std::max(smallest.width, 1);
  const double down = double(screen.height - kWindowFrameRoom.height) / std::max(smallest.height, 1);
  // Rounding down to a thousandth keeps the result on the fitting side: 1.3167 becomes 1.316.
  const double fits = std::floor(std::min(across, down) * 1000.0) / 1000.0;
  if (factor <= fits) return factor;
  // When fits is below 0.5, a factor of 0.5 or more gets 0.5. A factor already below 0.5 is
  // returned as it is, never raised.
  return std::max(fits, std::min(factor, kMinToolkitScale));
}

// ---- the X server --------------------------------------------------------------------------------
int DesktopDpiOf(std::string_view resources) {
  // The tab is part of the key, so a line "Xft.dpi: 144" with a space does not count.
  constexpr std::string_view kKey = "Xft.dpi:\t";
  int dpi = 0;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    if (line.substr(0, kKey.size()) == kKey) {
      const std::optional<double> value = Parsed<double>(line.substr(kKey.size()));
      // A later matching line overrides an earlier one, but one that does not parse keeps the
      // earlier value. The 1e6 bound keeps the int conversion in range. A negative result is
      // treated as unset by ToolkitScaleFor.
      if (value && std::isfinite(*value) && std::abs(*value) < 1e6) dpi = int(std::lround(*value));
    }
    if (end == std::string_view::npos) break;
    resources.remove_prefix(end + 1);
  }
  return dpi;
}

PixelSize PrimaryMonitorRoom(const std::vector<ScreenMonitor>& monitors, PixelRect workArea) {
  const PixelSize whole{workArea.width, workArea.height};
  if (monitors.empty()) return whole;
  const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                    [](const ScreenMonitor& monitor) { return monitor.primary; });
  // Example: monitor {1920, 0, 1920, 1080} in work area {0, 0, 3840, 1052} gives 1920 x 1052.
  const PixelRect box = primary != monitors.end() ? primary->box : monitors.front().box;
  const int left = std::max(box.x, workArea.x), top = std::max(box.y, workArea.y);
  const int right = std::min(box.x + box.width, workArea.x + workArea.width);
  const int bottom = std::min(box.y + box.height, workArea.y + workArea.height);
  // A monitor wholly outside the work area falls back to the whole work area.
  if (right <= left || bottom <= top) return whole;
  return {right - left, bottom - top};
}

namespace {
struct ScreenFacts {
  PixelSize workArea;  // of the primary monitor, device pixels
  int desktopDpi = 0;  // Xft.dpi; 0 when unset
};

// The screen less what the window manager keeps for panels (the first
// desktop's _NET_WORKAREA, the same on every desktop under the usual
// managers), as the toolkit's available area.
PixelRect DesktopWorkArea(Display* display) {
  const int screen = DefaultScreen(display);
  PixelRect area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  // With only_if_exists True the atom is None when no client ever made it, as without a window
  // manager; the whole screen is used then.
  const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
  if (workArea == None) return area;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Offset 0 and length 4 (in 32-bit units) read only the first desktop's x, y, width and height.
  const int status = XGetWindowProperty(display, RootWindow(display, screen), workArea, 0, 4, False,
                                        XA_CARDINAL, &type, &format, &count, &after, &data);
  if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
    // Xlib hands format-32 data back as an array of long, also where long is 64 bits.
    const auto* box = reinterpret_cast<const long*>(data);  // x, y, width, height
    // The clamps keep the area on the screen with a width and height of at least 1, whatever the
    // property holds.
    area.x = int(std::clamp(box[0], 0L, long(area.width - 1)));
    area.y = int(std::clamp(box[1], 0L, long(area.height - 1)));
    area.width = int(std::clamp(box[2], 1L, long(area.width - area.x)));
    area.height = int(std::clamp(box[3], 1L, long(area.height - area.y)));
  }
  // Freed whenever Xlib returned data, also when the property had the wrong shape.
  if (data) XFree(data);
  return area;
}

// The monitors RandR lists for the screen (the toolkit makes a screen of
// each); none without the extension's version 1.5.
std::vector<ScreenMonitor> Monitors(Display* display) {
  std::vector<ScreenMonitor> monitors;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
      major * 100 + minor < 105)
    return monitors;
  int count = 0;
  // True asks for the active monitors only.
  XRRMonitorInfo* list = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  for (int i = 0; list && i < count; ++i)
    monitors.push_back({{list[i].x, list[i].y, list[i].width, list[i].height}, list[i].primary != 0});
  if (list) XRRFreeMonitors(list);
  return monitors;
}

// Whether the toolkit will run on the X server of DISPLAY.
bool ToolkitRunsOnX() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // A prefix test, so "xcb" with options after it counts, and an empty value counts as unset.
  return !platform || !*platform || std::string_view(platform).substr(0, 3) == "xcb";
}

// What the toolkit will find on the X server it is about to open; nullopt
// when the server does not answer.
std::optional<ScreenFacts> AskXServer() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  const char* resources = XResourceManagerString(display);
  // The resource string belongs to the display, so it is parsed here, before XCloseDisplay frees
  // it.
  const ScreenFacts facts{PrimaryMonitorRoom(Monitors(display), DesktopWorkArea(display)),
                          DesktopDpiOf(resources ? resources : "")};
  XCloseDisplay(display);
  return facts;
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty read alike, as the empty string.
  return value ? value : "";
}
}  // namespace

bool SettleToolkitScale(const char* program, PixelSize smallest, std::FILE* err) {
  // Dropping comes first, so the variables read below hold only usable values or none.
  DropUnusableToolkitScale(program, err);
  if (!ToolkitRunsOnX()) return true;
  const std::optional<ScreenFacts> facts = AskXServer();
  if (!facts) {
    if (const char* display = std::getenv("DISPLAY"))
      std::fprintf(err, "%s: cannot open the display \"%s\"\n", program, display);
    else
      std::fprintf(err, "%s: cannot open the display: DISPLAY is not set\n", program);
    return false;
  }
  const ToolkitScaleSources sources{facts->workArea,
                                    facts->desktopDpi,
                                    Variable(kEveryScreen),
                                    Variable(kEachScreen),
                                    Variable("QT_SCALE_FACTOR_ROUNDING_POLICY"),
                                    Variable("QT_ENABLE_HIGHDPI_SCALING")};
  const double factor = ToolkitScaleFor(sources);
  const double fitting = FittingToolkitScale(factor, facts->workArea, smallest);
  if (fitting >= factor) return true;
  // QT_SCALE_FACTOR is read again through `sources` before setenv below, which may invalidate the
  // string the view points into.
  const double every = Parsed<double>(sources.everyScreen).value_or(1.0);
  char lowered[32];
  // The new QT_SCALE_FACTOR makes the whole factor equal to `fitting`: with QT_SCALE_FACTOR 1.5 at
  // Xft.dpi 192 the factor is 3. If fitting is 1.316, 1.5 × 1.316 / 3 = 0.658 is set. "%.9g" keeps
  // enough digits that the product stays at fitting.
  std::snprintf(lowered, sizeof lowered, "%.9g", every * fitting / factor);
  std::fprintf(err,
               "%s: at a scale factor of %g the %d x %d screen holds less than the %d x %d pixels "
               "the program needs; %g is used\n",
               program, factor, facts->workArea.width, facts->workArea.height, smallest.width,
               smallest.height, fitting);
  ::setenv(kEveryScreen, lowered, 1);
  return true;
}
