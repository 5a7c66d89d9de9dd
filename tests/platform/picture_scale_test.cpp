// Pictures scaled and converted on the calling thread: the same pictures
// as the toolkit's smooth scaling, and every picture load finishing with
// the right picture when the toolkit's thread pool cannot start a thread.
//
// Sections: resampling - without a thread
#include "platform/picture_scale.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/recording/recording_device.h"
#include "testkit.h"
#include "wait.h"

namespace {

// ---- resampling --------------------------------------------------------------------------
// Smooth colour ramps, a hard edge and half-clear corners: what photos and
// colour-keyed pictures hold.
QImage TestPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int alpha = (x < width / 4 && y < height / 4) ? 96 : 255;
      picture.setPixel(x, y, qRgba(255 * x / width, 255 * y / height, x > width / 2 ? 200 : 40, alpha));
    }
  return picture;
}

int LargestDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int shift : {0, 8, 16, 24})
        most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  return most;
}

}  // namespace

// Away from the hard edges (where the two place their samples a little
// differently) a picture comes out as the toolkit's smooth scaling makes it,
// shrunk, grown or both.
TEST(PictureScale, ResamplesAsTheToolkitsSmoothScalingDoes) {
  const struct {
    int fromWidth, fromHeight, toWidth, toHeight;
  } cases[] = {{600, 400, 256, 128}, {300, 200, 512, 256}, {640, 100, 256, 512}, {97, 61, 64, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " -> " +
                 std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
    const QImage picture = TestPicture(c.fromWidth, c.fromHeight);
    const QImage ours = ScaledPicture(picture, c.toWidth, c.toHeight);
    ASSERT_EQ(ours.size(), QSize(c.toWidth, c.toHeight));
    ASSERT_EQ(ours.format(), QImage::Format_ARGB32);
    const QImage theirs =
        picture.scaled(c.toWidth, c.toHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    // Compared inside the four smooth regions.
    const int w = c.toWidth, h = c.toHeight;
    for (const QRect& part :
         {QRect(w / 4 + 2, 2, w / 4 - 4, h - 4), QRect(w / 2 + 3, h / 4 + 2, w / 2 - 6, h * 3 / 4 - 4)})
      EXPECT_LE(LargestDifference(ours.copy(part), theirs.copy(part)), 3) << part.x() << "," << part.y();
  }
}

TEST(PictureScale, AveragesInPremultipliedAlphaAndKeepsPlainColours) {
  QImage keyed(4, 2, QImage::Format_ARGB32);
  keyed.fill(0);  // clear black around one opaque red column pair
  for (int y = 0; y < 2; ++y) keyed.setPixel(2, y, 0xFFFF0000), keyed.setPixel(3, y, 0xFFFF0000);
  const QImage halved = ScaledPicture(keyed, 2, 1);
  EXPECT_EQ(halved.pixel(0, 0), 0u);           // clear stays clear
  EXPECT_EQ(halved.pixel(1, 0), 0xFFFF0000u);  // red, not darkened by the clear texels
  const QImage quarter = ScaledPicture(keyed, 1, 1);
  EXPECT_EQ(quarter.pixel(0, 0), 0x80FF0000u);  // half covered, still pure red

  QImage plain(37, 23, QImage::Format_RGB32);
  plain.fill(0xFF3366CC);
  for (const QSize size : {QSize(64, 64), QSize(5, 3), QSize(1, 1), QSize(37, 23)}) {
    const QImage scaled = ScaledPicture(plain, size.width(), size.height());
    ASSERT_EQ(scaled.size(), size);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) ASSERT_EQ(scaled.pixel(x, y), 0xFF3366CCu) << x << "," << y;
  }
  EXPECT_TRUE(ScaledPicture(QImage(), 4, 4).isNull());
  EXPECT_TRUE(ScaledPicture(plain, 0, 4).isNull());
}

TEST(PictureScale, ConvertsEveryDecodedFormatRowByRow) {
  QImage indexed(300, 500, QImage::Format_Indexed8);
  indexed.setColorTable({0xFF102030, 0x80FFFFFF});
  indexed.fill(0);
  for (int x = 0; x < 300; ++x) indexed.setPixel(x, 499, 1);
  for (const QImage& picture :
       {indexed, indexed.convertToFormat(QImage::Format_Grayscale8),
        indexed.convertToFormat(QImage::Format_RGBA64), indexed.convertToFormat(QImage::Format_RGB888)}) {
    SCOPED_TRACE(int(picture.format()));
    for (const auto& [pixels, format] :
         {std::pair{PicturePixels::Argb32, QImage::Format_ARGB32},
          std::pair{PicturePixels::PremultipliedArgb32, QImage::Format_ARGB32_Premultiplied},
          std::pair{PicturePixels::Rgb32, QImage::Format_RGB32}}) {
      const QImage ours = ConvertedPicture(picture, pixels);
      EXPECT_EQ(ours, picture.convertToFormat(format));
    }
  }
}

// ---- without a thread ------------------------------------------------------------------------
namespace {

// Runs `body` in a child process; answers its exit status, or nothing when
// it has not ended within `ms` (it is killed then).
std::optional<int> RunInChild(const std::function<int()>& body, int ms) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  const bool ended = testkit::WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, ms);
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Four flat quadrants, so that the right picture is known at their centres
// whatever the resampling.
QImage Quadrants(int width, int height, QImage::Format format, const QRgb colours[4]) {
  const bool palette = format == QImage::Format_Indexed8;
  QImage picture(width, height, palette ? format : QImage::Format_ARGB32);
  if (palette) picture.setColorTable({colours[0], colours[1], colours[2], colours[3]});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int quadrant = (y * 2 / height) * 2 + x * 2 / width;
      picture.setPixel(x, y, palette ? uint(quadrant) : colours[quadrant]);
    }
  return picture.convertToFormat(format);
}

struct LoadCase {
  const char* name;
  int width, height;
  QImage::Format format;
  const char* fileFormat;
  UINT textureWidth, textureHeight, levels;
  int tolerance;
};

// The texels at the quadrants' centres, 0xAARRGGBB.
bool RightPicture(IDirect3DTexture9* texture, const LoadCase& c, const QRgb colours[4]) {
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  if (desc.Width != c.textureWidth || desc.Height != c.textureHeight) return false;
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return false;
  bool right = true;
  for (int q = 0; q < 4; ++q) {
    const UINT x = desc.Width * (1 + 2 * (q % 2)) / 4, y = desc.Height * (1 + 2 * (q / 2)) / 4;
    const DWORD abgr = static_cast<const DWORD*>(locked.pBits)[y * UINT(locked.Pitch) / 4 + x];
    const QRgb texel = (abgr & 0xFF00FF00u) | ((abgr >> 16) & 0xFFu) | ((abgr & 0xFFu) << 16);
    int off = 0;
    for (int shift : {0, 8, 16, 24})
      off = std::max(off, std::abs(int((texel >> shift) & 0xFF) - int((colours[q] >> shift) & 0xFF)));
    if (off > c.tolerance) {
      std::fprintf(stderr, "%s: texel %08X at %u,%u, wanted %08X\n", c.name, texel, x, y, colours[q]);
      right = false;
    }
  }
  texture->UnlockRect(0);
  return right;
}

const QRgb kOpaque[4] = {0xFFE02010, 0xFF10C020, 0xFF2040E0, 0xFFF0F0F0};
const QRgb kClear[4] = {0xFFE02010, 0x80FFFFFF, 0xFF2040E0, 0x00000000};
const QRgb kGrey[4] = {0xFF202020, 0xFF606060, 0xFFA0A0A0, 0xFFE0E0E0};

const LoadCase kLoadCases[] = {
    {"png grown", 600, 400, QImage::Format_RGB32, "PNG", 1024, 512, 1, 1},
    {"png shrunk with its levels", 700, 300, QImage::Format_ARGB32, "PNG", 256, 128, 0, 1},
    {"jpeg decoded at a half", 1200, 900, QImage::Format_RGB32, "JPEG", 256, 256, 1, 12},
    {"jpeg of odd sides", 1203, 901, QImage::Format_RGB32, "JPEG", 256, 256, 1, 12},
    {"jpeg shrunk", 900, 700, QImage::Format_RGB32, "JPEG", 512, 512, 1, 12},
    {"palette png", 640, 480, QImage::Format_Indexed8, "PNG", 1024, 512, 1, 1},
    {"grey png", 512, 300, QImage::Format_Grayscale8, "PNG", 512, 512, 1, 1},
    {"bmp", 500, 500, QImage::Format_RGB32, "BMP", 512, 512, 1, 1},
};

const QRgb* ColoursOf(const LoadCase& c) {
  return c.format == QImage::Format_ARGB32 ? kClear : c.format == QImage::Format_Grayscale8 ? kGrey : kOpaque;
}

std::string PathOf(const std::string& folder, const LoadCase& c) {
  return folder + "/" + c.name + "." + c.fileFormat;
}

// Made before the pool is broken: the toolkit's own conversions and
// writers may use it.
bool WritePictures(const std::string& folder) {
  for (const LoadCase& c : kLoadCases) {
    const QImage picture = Quadrants(c.width, c.height, c.format, ColoursOf(c));
    if (!picture.save(QString::fromStdString(PathOf(folder, c)), c.fileFormat, 95)) return false;
  }
  return true;
}

// In the child: the toolkit's pool cannot start a thread (a stack size the
// system refuses makes every start fail, as a missing address space does),
// and every kind of picture is loaded, converted and resampled.
int LoadEveryKindWithoutAThread(const std::string& folder, const QImage& large) {
  QThreadPool::globalInstance()->setStackSize(1);
  RecordingScript script;
  RecordingWindow window;
  IDirect3D9* d3d = Direct3DCreate9Recording(&script);
  IDirect3DDevice9* device = nullptr;
  D3DPRESENT_PARAMETERS p;
  p.Windowed = 1;
  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, 0, &p, &device))) return 2;
  int wrong = 0;
  for (const LoadCase& c : kLoadCases) {
    const bool givenSize = std::string(c.fileFormat) == "JPEG" || c.levels == 0;
    IDirect3DTexture9* texture = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileExA(
        device, PathOf(folder, c).c_str(), givenSize ? c.textureWidth : D3DX_DEFAULT,
        givenSize ? c.textureHeight : D3DX_DEFAULT, c.levels, 0, D3DFMT_A8B8G8R8, D3DPOOL_MANAGED,
        D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    if (FAILED(hr) || !RightPicture(texture, c, ColoursOf(c))) {
      std::fprintf(stderr, "%s: not loaded right (%08X)\n", c.name, unsigned(hr));
      ++wrong;
    }
    if (texture) texture->Release();
  }
  // The helpers themselves, on a picture the toolkit would split into strips.
  if (ConvertedPicture(large, PicturePixels::PremultipliedArgb32).pixel(250, 200) != kGrey[0]) ++wrong;
  if (ScaledPicture(large, 1500, 700).pixel(1125, 525) != kGrey[3]) ++wrong;
  device->Release();
  d3d->Release();
  return wrong;
}

}  // namespace

// A toolkit thread that cannot be started left a picture load waiting for
// ever (the toolkit's smooth scaling and its conversions hand strips to
// their pool and wait for them); now every load ends, with the right picture.
TEST(PictureScale, EveryPictureLoadEndsWhenNoThreadCanStart) {
  testkit::TempDir dir;
  ASSERT_TRUE(WritePictures(dir.path()));
  const QImage large = Quadrants(1000, 800, QImage::Format_Grayscale8, kGrey);
  const std::optional<int> status =
      RunInChild([&] { return LoadEveryKindWithoutAThread(dir.path(), large); }, 20000);
  ASSERT_TRUE(status.has_value()) << "a picture load was still waiting after 20 s";
  EXPECT_EQ(*status, 0) << "pictures loaded wrong (see above)";
}
