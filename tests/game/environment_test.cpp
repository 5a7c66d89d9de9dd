/*
 * Tests for environment description files and the table that shows them. ParseEnvironmentFile is
 * run on a table of well-formed and broken descriptions written to a temporary folder, then on
 * every description the build installs. TableTest starts the engine on a recording device and
 * points the installation and profile into its own folder. It writes a wood texture and 001.txt,
 * then checks how CEnvironment's Load and Reload pick a description from the profile's LastEnvFile
 * (or CUSTOM with LastEnvCustomFile), and how the plane's texture coordinates repeat the picture.
 * It also checks what survives a failed load and the render states around the plane's one draw.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "game/environment.h"
#include "platform/settings/profile.h"
#include "profile_values.h"
#include "support/support.h"
#include "testkit.h"
#include "tests/engine/engine_access.h"
#include "tests/engine/engine_fixture.h"
#include "tests/platform/picture_bombs.h"

namespace {
// Wraps the child elements in an Environment element, behind an XML prolog unless prolog is false,
// with CRLF line ends throughout.
std::string Description(const std::string& children, bool prolog = true) {
  return std::string(prolog ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" : "") + "<Environment>\r\n" +
         children + "</Environment>\r\n";
}

// Both names, a texture file and a width of 300: every field a successful parse fills.
const std::string kWood =
    "  <NameEnglish>Wood</NameEnglish>\r\n  <NameFrench>Bois</NameFrench>\r\n"
    "  <TextureFileName>wood.png</TextureFileName>\r\n  <Width>300</Width>\r\n";

// A filled record each case starts from, so fields a parse overwrote can be told from fields it
// left alone.
EnvironmentInfo OldRecord() { return {"old.txt", "Old", "Ancien", "old.png", 123}; }

// Field by field, so a failure names the field that differs.
void ExpectRecord(const EnvironmentInfo& info, const EnvironmentInfo& expected) {
  EXPECT_EQ(info.m_filePath, expected.m_filePath);
  EXPECT_EQ(info.m_nameEnglish, expected.m_nameEnglish);
  EXPECT_EQ(info.m_nameFrench, expected.m_nameFrench);
  EXPECT_EQ(info.m_textureFileName, expected.m_textureFileName);
  EXPECT_EQ(info.m_tileWidth, expected.m_tileWidth);
}
}  // namespace

TEST(EnvironmentFiles, DescriptionsAndWhatTheyGive) {
  testkit::TempDir dir;
  // Each case gives the file bytes, whether the parse succeeds and the record expected afterwards;
  // a Width of " 250abc" reads as 250, a second Width replaces the first (77 over 300), while 0,
  // -5 and 99999999999 fail.
  const struct {
    const char* label;
    std::string bytes;
    bool ok;
    EnvironmentInfo expected;  // m_filePath filled in below for a success
  } cases[] = {
      {"full", Description(kWood), true, {"", "Wood", "Bois", "wood.png", 300}},
      {"no prolog", Description(kWood, false), true, {"", "Wood", "Bois", "wood.png", 300}},
      {"width with blank and tail",
       Description("<TextureFileName>t.png</TextureFileName><Width> 250abc</Width>"),
       true,
       {"", "Old", "Ancien", "t.png", 250}},  // names it lacks stay as they were
      {"last one wins",
       Description(kWood + "<Width>77</Width><Other>x</Other>"),
       true,
       {"", "Wood", "Bois", "wood.png", 77}},
      {"utf-8 names",
       Description("<NameFrench>Ch\xc3\xaane</NameFrench><TextureFileName>t.png</TextureFileName>"
                   "<Width>5</Width>"),
       true,
       {"", "Old", "Ch\xc3\xaane", "t.png", 5}},
      // Failures leave the record as it was.
      {"unclosed prolog", "<?xml version=\"1.0\"\r\n<Environment>" + kWood + "</Environment>", false,
       OldRecord()},
      {"truncated", Description(kWood).substr(0, 120), false, OldRecord()},
      {"blank in a start tag", Description("<NameFrench >Bois</NameFrench>" + kWood), false, OldRecord()},
      {"no Environment", "<Table>" + kWood + "</Table>", false, OldRecord()},
      {"empty Width", Description("<TextureFileName>t.png</TextureFileName><Width/>"), false, OldRecord()},
      {"zero Width", Description("<TextureFileName>t.png</TextureFileName><Width>0</Width>"), false,
       OldRecord()},
      {"negative Width", Description("<TextureFileName>t.png</TextureFileName><Width>-5</Width>"), false,
       OldRecord()},
      {"Width beyond int32",
       Description("<TextureFileName>t.png</TextureFileName><Width>99999999999</Width>"), false, OldRecord()},
      {"no Width", Description("<TextureFileName>t.png</TextureFileName>"), false, OldRecord()},
      {"no texture", Description("<Width>5</Width>"), false, OldRecord()},
      {"texture outside the folder",
       Description("<TextureFileName>../x.png</TextureFileName><Width>5</Width>"), false, OldRecord()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets its own file named after its label, so the path in an error message points to
    // that case.
    const std::string path = dir.WriteFile(std::string(c.label) + ".txt", c.bytes);
    EnvironmentInfo info = OldRecord();
    std::string error;
    EXPECT_EQ(ParseEnvironmentFile(info, path, &error), c.ok);
    EnvironmentInfo expected = c.expected;
    if (c.ok) expected.m_filePath = path;
    ExpectRecord(info, expected);
    // The error text is filled exactly when the parse fails, and a failure names the file it could
    // not use.
    EXPECT_EQ(error.empty(), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(path), std::string::npos) << error;
    }
  }
  EnvironmentInfo info = OldRecord();
  // A file that does not exist fails without an error pointer too and leaves the record untouched.
  EXPECT_FALSE(ParseEnvironmentFile(info, dir / "missing.txt"));
  ExpectRecord(info, OldRecord());
}

// The description files the build installs are all usable.
TEST(EnvironmentFiles, ShippedDescriptionsParse) {
  ASSERT_NE(GetInstallDir(), "");
  std::vector<std::string> names;
  ListEnvironmentFiles(names);
  // 001.txt must be among the installed descriptions; it is also the one TableTest writes for its
  // own installation.
  ASSERT_NE(std::find(names.begin(), names.end(), "001.txt"), names.end());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EnvironmentInfo info;
    std::string error;
    ASSERT_TRUE(ParseEnvironmentFile(info, GetEnvironmentsDir() + "/" + name, &error)) << error;
    EXPECT_FALSE(info.m_nameEnglish.empty());
    EXPECT_FALSE(info.m_nameFrench.empty());
    EXPECT_GT(info.m_tileWidth, 0);
    // The texture a description names must exist in the installed textures folder.
    EXPECT_TRUE(std::ifstream(GetEnvironmentTexturesDir() + "/" + info.m_textureFileName).good());
  }
}

// ---- the table on the recording device ----------------------------------------------
namespace {
class TableTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine();
    // The profile lives in the test's folder, so UseFile and the other profile writes touch only
    // this test's settings.
    SetProfileFile(m_dir / "profile.ini");
    // The 64 x 32 picture kWood names; its 2:1 proportion sets the repeat along y.
    WritePicture("wood.png", 64, 32);
    m_dir.WriteFile("Environments/001.txt", Description(kWood));
  }
  void TearDown() override {
    // The table is released before the profile is reset and the engine torn down, since its
    // texture is registered with the engine.
    m_table.reset();
    SetProfileFile("");
    EngineTest::TearDown();
  }
  // Creates Environments/Textures when needed, saves a solid-colour picture there and returns its
  // full path.
  std::string WritePicture(const std::string& name, int width, int height) {
    const std::string path = m_dir.MakeFolder("Environments/Textures") + "/" + name;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(0xFF8040);
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    return path;
  }
  // Chooses the description Load reads; the name CUSTOM makes it use the picture in
  // LastEnvCustomFile instead.
  void UseFile(const std::string& name) { testkit::ProfileWriteString("Environments", "LastEnvFile", name); }
  CEnvironment& Table() {
    // Built on first use, so each test can write the profile and files before the table exists.
    if (!m_table) m_table = std::make_unique<CEnvironment>();
    return *m_table;
  }
  // Every vertex's texture coordinate is its position over the tile size:
  // tileWidth along x, tileHeight along y.
  void ExpectRepeats(float tileWidth, float tileHeight) {
    CKVR3DObject& plane = Table().m_plane;
    // 25 vertices, a 5 x 5 grid, carrying 32 triangles: 16 squares of two triangles each.
    ASSERT_EQ(plane.m_vertexCount, 25);
    EXPECT_EQ(plane.m_primitiveCount, 32);
    ASSERT_TRUE(plane.LockBuffers());
    for (int i = 0; i < plane.m_vertexCount; ++i) {
      const VertexPNDT& v = plane.m_lockedVertices[i];
      // The plane spans -2500 to 2500, so the shift by 2500 starts every repeat at its corner; at
      // x = 2500 with a 300-unit tile, u is 5000 / 300, about 16.67.
      EXPECT_NEAR(v.u, (v.x + 2500.0f) / tileWidth, 1e-3) << i;
      EXPECT_NEAR(v.v, (v.y + 2500.0f) / tileHeight, 1e-3) << i;
      EXPECT_EQ(v.z, 0.0f);
    }
    // The last vertex is the far corner, which makes the plane's extent 2500 on both axes.
    EXPECT_EQ(plane.m_lockedVertices[24].x, 2500.0f);
    EXPECT_EQ(plane.m_lockedVertices[24].y, 2500.0f);
    plane.UnlockBuffers();
  }

  testkit::TempDir m_dir;
  // Declared after m_dir, so the folder exists before the installation is pointed at it.
  testkit::ScopedInstallation m_install{m_dir.path()};
  std::unique_ptr<CEnvironment> m_table;
};
}  // namespace

// Width 300 with a 64 x 32 picture gives tiles 300 across and 300 × 32 / 64 = 150 along y.
TEST_F(TableTest, LoadsTheChosenEnvironmentAndRepeatsItsTexture) {
  std::string error;
  ASSERT_TRUE(Table().Load(&error)) << error;
  EXPECT_EQ(Table().m_info.m_nameEnglish, "Wood");
  EXPECT_EQ(Table().m_info.m_filePath, GetEnvironmentsDir() + "/001.txt");
  EXPECT_EQ(Table().m_plane.m_texture, &Table().m_tableTexture);
  EXPECT_NE(Table().m_tableTexture.m_d3dTexture, nullptr);
  // The table's texture is in the engine's texture list, which lets the engine track it along with
  // its own.
  EXPECT_NE(std::find(Inside(g_Engine).Textures().begin(), Inside(g_Engine).Textures().end(),
                      &Table().m_tableTexture),
            Inside(g_Engine).Textures().end());
  // Every 300 units across; the 64 x 32 picture keeps its proportions.
  ExpectRepeats(300.0f, 150.0f);
}

// A custom picture has no description, so the tile is a fixed 200 units; the square 100 x 100
// picture makes it 200 along y too, and 5000 / 200 = 25 repeats.
TEST_F(TableTest, CustomPictureRepeatsEvery200Units) {
  const std::string picture = WritePicture("mine.png", 100, 100);
  UseFile("CUSTOM");
  testkit::ProfileWriteString("Environments", "LastEnvCustomFile", picture);
  ASSERT_TRUE(Table().Load());
  EXPECT_EQ(Table().m_info.m_filePath, "CUSTOM");
  EXPECT_EQ(Table().m_info.m_textureFileName, picture);
  EXPECT_EQ(Table().m_info.m_tileWidth, 200);
  ExpectRepeats(200.0f, 200.0f);  // 25 times across
}

TEST_F(TableTest, BadDescriptionOrTextureKeepsWhatTheTableHad) {
  ASSERT_TRUE(Table().Load());
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"broken.txt", Description(kWood).substr(0, 100)},
      {"nowidth.txt", Description("<TextureFileName>wood.png</TextureFileName>")},
      {"missing.txt", ""},
      {"../001.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Cases with no bytes write no file: missing.txt is absent, and ../001.txt names a place
    // outside the descriptions folder.
    if (!c.bytes.empty()) m_dir.WriteFile(std::string("Environments/") + c.file, c.bytes);
    UseFile(c.file);
    std::string error;
    EXPECT_FALSE(Table().Load(&error));
    EXPECT_FALSE(error.empty());
    // The previous description stands, its picture loaded again.
    EXPECT_EQ(Table().m_info.m_nameEnglish, "Wood");
    EXPECT_NE(Table().m_tableTexture.m_d3dTexture, nullptr);
    // A width of 64 shows it is the wood picture that was loaded again, not some other one.
    EXPECT_EQ(Table().m_tableTexture.m_imageInfo.Width, 64u);
    ExpectRepeats(300.0f, 150.0f);
  }
  // A description whose texture does not load: the old picture stays.
  IDirect3DTexture9* const wood = Table().m_tableTexture.m_d3dTexture;
  m_dir.WriteFile("Environments/002.txt",
                  Description("<TextureFileName>none.png</TextureFileName><Width>500</Width>"));
  UseFile("002.txt");
  std::string error;
  EXPECT_FALSE(Table().Load(&error));
  EXPECT_NE(error.find("none.png"), std::string::npos) << error;
  EXPECT_EQ(Table().m_tableTexture.m_d3dTexture, wood);
  EXPECT_EQ(Table().m_plane.m_texture, &Table().m_tableTexture);
  // The new description's width 500 is used, while the kept wood picture's 2:1 proportion gives
  // 250 along y.
  ExpectRepeats(500.0f, 250.0f);
}

// Names from the profile and from descriptions lead anywhere: pipes,
// devices and picture bombs fail at once with a clear reason, keeping the
// table as it was.
TEST_F(TableTest, HostileFilesFailAtOnceWithTheirReason) {
  ASSERT_TRUE(Table().Load());
  // A FIFO with no writer would block a plain read, so this case shows the file's kind is checked
  // first.
  ASSERT_EQ(::mkfifo((m_dir / "Environments/pipe.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((m_dir / "Environments/Textures/pipe.png").c_str(), 0600), 0);
  // /dev/zero never ends; reached through a link it must still be refused as not a regular file.
  std::filesystem::create_symlink("/dev/zero", m_dir / "Environments/Textures/zero.png");
  m_dir.WriteFile("Environments/Textures/bomb.png", picture_bombs::Png().toStdString());
  // A UTF-16 byte-order mark followed by text; the length is given because the bytes contain
  // zeros.
  m_dir.WriteFile("Environments/utf16.txt", std::string("\xFF\xFE<\0E\0", 6));
  const struct {
    std::string envFile, customFile, reason;
  } cases[] = {
      {"pipe.txt", "", "not a regular file"},
      {"utf16.txt", "", "not UTF-8"},
      {"CUSTOM", m_dir / "Environments/Textures/pipe.png", "not a regular file"},
      {"CUSTOM", m_dir / "Environments/Textures/zero.png", "not a regular file"},
      {"CUSTOM", m_dir / "Environments/Textures/bomb.png", "too large (22000 x 22000 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.envFile + " " + c.customFile);
    UseFile(c.envFile);
    testkit::ProfileWriteString("Environments", "LastEnvCustomFile", c.customFile);
    std::string error;
    EXPECT_FALSE(Table().Load(&error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // After each failure the table still holds the wood picture from the first load.
    EXPECT_NE(Table().m_tableTexture.m_d3dTexture, nullptr);  // the wood picture
    EXPECT_EQ(Table().m_tableTexture.m_imageInfo.Width, 64u);
  }
}

// Without any description or picture that loads, there is no texture, and the plane falls back to
// the 200 by 200 repeat.
TEST_F(TableTest, WithoutAnythingValidTheTableStillHasDefinedCoordinates) {
  UseFile("missing.txt");
  EXPECT_FALSE(Table().Load());
  EXPECT_EQ(Table().m_tableTexture.m_d3dTexture, nullptr);
  EXPECT_EQ(Table().m_plane.m_texture, nullptr);
  ExpectRepeats(200.0f, 200.0f);
}

TEST_F(TableTest, ReloadRebuildsFromTheProfile) {
  ASSERT_TRUE(Table().Load());
  // A 32 x 32 picture with width 1000 gives 1000 by 1000 repeats.
  WritePicture("felt.png", 32, 32);
  m_dir.WriteFile("Environments/002.txt",
                  Description("<TextureFileName>felt.png</TextureFileName><Width>1000</Width>"));
  UseFile("002.txt");
  EXPECT_TRUE(Table().Reload());
  EXPECT_EQ(Table().m_info.m_textureFileName, "felt.png");
  ExpectRepeats(1000.0f, 1000.0f);
  // After a reload the old picture is gone, so a failing one leaves none.
  UseFile("missing-texture.txt");
  m_dir.WriteFile("Environments/missing-texture.txt",
                  Description("<TextureFileName>none.png</TextureFileName><Width>400</Width>"));
  // Reload reports success even though none.png is missing; with no picture the y repeat equals
  // the width, 400 by 400.
  EXPECT_TRUE(Table().Reload());
  EXPECT_EQ(Table().m_tableTexture.m_d3dTexture, nullptr);
  ExpectRepeats(400.0f, 400.0f);
}

TEST_F(TableTest, RendersBehindEverythingWithDepthTestsOffAroundThePlane) {
  ASSERT_TRUE(Table().Load());
  ASSERT_EQ(g_Engine.Device()->BeginScene(), D3D_OK);
  // Cleared after BeginScene, so the log holds only Render's calls.
  m_script.m_log.Clear();
  Table().Render();
  g_Engine.Device()->EndScene();
  const CallLog& log = Log();
  // Render states 7 and 14 are D3DRS_ZENABLE and D3DRS_ZWRITEENABLE; 0 turns them off.
  const int zOff = log.IndexOf("SetRenderState 7 0"), zWriteOff = log.IndexOf("SetRenderState 14 0");
  const std::vector<std::string> textures = log.Matching("SetTexture 0 tex");
  ASSERT_FALSE(textures.empty()) << log.Dump();
  const int texture = log.IndexOf(textures[0]);
  const std::vector<std::string> draws = log.Matching("DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 1u) << log.Dump();
  const int draw = log.IndexOf(draws[0]);
  const int zOn = log.IndexOf("SetRenderState 7 1", draw),
            zWriteOn = log.IndexOf("SetRenderState 14 1", draw);
  // Primitive type 4 is D3DPT_TRIANGLELIST: 25 vertices and 32 triangles, the whole plane in one
  // call.
  EXPECT_EQ(draws[0], "DrawIndexedPrimitive 4 0 0 25 0 32");
  // Both depth states go off before the texture is set and the plane drawn, and both come back on
  // after it, as the last two checks confirm.
  EXPECT_TRUE(zOff >= 0 && zWriteOff >= 0 && texture > zOff && draw > zWriteOff && draw > texture)
      << log.Dump();
  EXPECT_TRUE(zOn > draw && zWriteOn > draw) << log.Dump();
  EXPECT_EQ(RenderState(D3DRS_ZENABLE), 1u);
  EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 1u);
}

// The plane's extents are ±2500 on x and y, edges included; the z of 123 does not count.
TEST(TableBounds, ContainsIncludesTheEdges) {
  const struct {
    float x, y;
    bool inside;
  } cases[] = {
      {0, 0, true},          {2500, -2500, true},   {-2500, 2500, true},  {2500.01f, 0, false},
      {0, -2500.01f, false}, {-2500.01f, 0, false}, {0, 2500.01f, false},
  };
  // Contains reads only the extents, so no device is needed.
  CEnvironment table;
  for (const auto& c : cases)
    EXPECT_EQ(table.Contains(D3DXVECTOR3(c.x, c.y, 123.0f)), c.inside) << c.x << ", " << c.y;
}
