// Sections: description files - table
#include "game/environment.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/engine.h"
#include "game/game_profile.h"
#include "game/xml_reader.h"
#include "support/support.h"

// ---- description files --------------------------------------------------------------
namespace {
// Writes only when the caller passed a destination.
void SetError(std::string* error, const std::string& message) {
  if (error) *error = message;
}

// A name of one file of a folder: not empty, no separator, not "." or "..".
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

// The whole number the text starts with (after blanks, with an optional
// sign), as atoi reads it; false when there is none or it is outside int32.
bool LeadingInteger(const std::string& text, long long& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // errno is cleared because strtoll sets it only on overflow. "12abc" gives 12, "abc" fails, and
  // "5000000000" fails the int32 check, which also makes the later cast to int32 exact.
  errno = 0;
  out = std::strtoll(begin, &end, 10);
  return end != begin && errno == 0 && out >= INT32_MIN && out <= INT32_MAX;
}
}  // namespace

void ListEnvironmentFiles(std::vector<std::string>& names) {
  ListFilesInFolder(GetEnvironmentsDir(), names, "txt");
}

bool ParseEnvironmentFile(EnvironmentInfo& info, const std::string& path, std::string* error) {
  // Every message starts with the file's path.
  const std::string prefix = "environment file " + path + ": ";
  SXmlNode root;
  std::string why;
  if (!LoadXmlFile(root, path, &why)) {
    SetError(error, prefix + why);
    return false;
  }
  const SXmlNode* environment = root.FindChild("Environment");
  if (!environment) {
    SetError(error, prefix + "there is no Environment element");
    return false;
  }
  // Parsing fills a copy that starts from info, so a failure leaves info untouched and elements
  // the file lacks, such as a name, keep info's values.
  EnvironmentInfo read = info;
  read.m_filePath = path;
  bool textureSeen = false, widthSeen = false;
  long long width = 0;
  // When an element appears more than once the last one wins; an invalid last Width fails even
  // after a valid one.
  for (const SXmlNode* child : environment->m_children) {
    if (child->m_name == "NameEnglish")
      read.m_nameEnglish = child->m_text;
    else if (child->m_name == "NameFrench")
      read.m_nameFrench = child->m_text;
    else if (child->m_name == "TextureFileName") {
      read.m_textureFileName = child->m_text;
      textureSeen = true;
    } else if (child->m_name == "Width") {
      widthSeen = LeadingInteger(child->m_text, width);
      if (!widthSeen) width = 0;
    }
  }
  // The name is later joined to the textures folder, so only a bare file name is accepted.
  if (!textureSeen || !IsPlainFileName(read.m_textureFileName)) {
    SetError(error, prefix + "TextureFileName must name a file of the environment textures folder");
    return false;
  }
  if (!widthSeen || width <= 0) {
    SetError(error, prefix + "Width must be a whole number above 0");
    return false;
  }
  // Exact, because LeadingInteger accepted only int32 values and the check above only values of at
  // least 1.
  read.m_tileWidth = static_cast<std::int32_t>(width);
  info = read;
  return true;
}

// ---- table ------------------------------------------------------------------------------
CEnvironment::CEnvironment() = default;

CEnvironment::~CEnvironment() { m_plane.ReleaseBuffers(); }

bool CEnvironment::Load(std::string* error) {
  const GameProfileSnapshot stored;
  // All failures are gathered and joined with "; ". The texture and the mesh are still attempted
  // after an earlier failure, so a bad setting plus a missing picture reports both.
  const std::string file = stored.Get(profile::kLastEnvFile);
  std::string why;
  bool ok = true;
  std::string texturePath;
  // A custom environment has no description file; it uses the default tile width and the stored
  // texture path as given.
  if (file == kCustomEnvironment) {
    m_info.m_tileWidth = kDefaultTileWidth;
    m_info.m_filePath = kCustomEnvironment;
    m_info.m_textureFileName = stored.Get(profile::kLastEnvCustomFile);
    texturePath = m_info.m_textureFileName;
  } else {
    if (!IsPlainFileName(file)) {
      why = "the environment setting \"" + file + "\" is not a file name";
      ok = false;
    } else {
      ok = ParseEnvironmentFile(m_info, GetEnvironmentsDir() + kPathSeparator + file, &why);
    }
    // If parsing failed, m_info keeps its previous texture name, and that name is used here.
    texturePath = GetEnvironmentTexturesDir() + kPathSeparator + m_info.m_textureFileName;
  }
  std::string textureWhy;
  if (!LoadTexture(texturePath, &textureWhy)) {
    why = why.empty() ? textureWhy : why + "; " + textureWhy;
    ok = false;
  }
  // The mesh is built even when the texture failed; BuildPlane then falls back to square tiles.
  if (!BuildPlane()) {
    why = why.empty() ? "the table mesh could not be built" : why + "; the table mesh could not be built";
    ok = false;
  }
  if (!ok) SetError(error, why);
  return ok;
}

bool CEnvironment::LoadTexture(const std::string& path, std::string* error) {
  // Loaded aside first, so that a picture that does not load keeps the
  // texture the table has.
  CKVRTexture fresh;
  // The handle moves to m_tableTexture and fresh's pointer is cleared, so only the table keeps it.
  if (!fresh.LoadFromFile(path, 0)) {
    const std::string why = LastPictureError();
    SetError(error, "the table texture " + path + " could not be loaded" + (why.empty() ? "" : ": " + why));
    return false;
  }
  m_tableTexture.Release();
  m_tableTexture.m_d3dTexture = fresh.m_d3dTexture;
  m_tableTexture.m_imageInfo = fresh.m_imageInfo;
  m_tableTexture.m_width = fresh.m_width;
  m_tableTexture.m_height = fresh.m_height;
  fresh.m_d3dTexture = nullptr;
  m_plane.m_texture = &m_tableTexture;
  return true;
}

bool CEnvironment::BuildPlane() {
  // Any existing buffers are released before the grid is rebuilt.
  if (m_plane.m_vertexBuffer || m_plane.m_indexBuffer) m_plane.ReleaseBuffers();
  if (!BuildGridMesh(m_plane, m_size, m_size, 4, 4)) return false;
  m_plane.m_position = D3DXVECTOR3(0, 0, 0);
  D3DXMatrixIdentity(&m_plane.m_translation);
  // Repetitions across the table; along y the tiles keep the picture's
  // proportions. Without a valid width or picture size the defaults stand in.
  const int tile = m_info.m_tileWidth > 0 ? m_info.m_tileWidth : kDefaultTileWidth;
  const D3DXIMAGE_INFO& image = m_tableTexture.m_imageInfo;
  // u scales by a = m_size / tile and v by a / b. With m_size 100 and tile 25, a is 4; for a
  // 512x256 picture b is 0.5 and v scales by 8, so a tile is 25 long in x and 12.5 in y, matching
  // the picture's 2:1 shape.
  const float a = m_size / float(tile);
  const float b = image.Width > 0 && image.Height > 0 ? float(image.Height) / float(image.Width) : 1.0f;
  // If locking fails the mesh stays built with its unscaled coordinates.
  if (!m_plane.LockBuffers()) return false;
  for (int i = 0; i < m_plane.m_vertexCount; ++i) {
    m_plane.m_lockedVertices[i].u *= a;
    m_plane.m_lockedVertices[i].v *= a / b;
  }
  m_plane.UnlockBuffers();
  return true;
}

bool CEnvironment::Reload() {
  // Because the texture is released before Load, a texture that then fails to load leaves the
  // table without one.
  m_plane.ReleaseBuffers();
  m_tableTexture.Release();
  Load();
  return true;
}

void CEnvironment::Render() {
  IDirect3DDevice9* device = g_Engine.Device();
  // Without a device nothing is drawn.
  if (!device) return;
  // With depth tests and writes off, the table neither hides nor is hidden by depth, so anything
  // drawn after it covers it; both are then set back on.
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  m_plane.Render();
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}

bool CEnvironment::Contains(const D3DXVECTOR3& point) const {
  // An inclusive square in x and y; z is ignored, so with m_halfExtent 50 the point (50, -50, 9)
  // is inside.
  return -m_halfExtent <= point.x && point.x <= m_halfExtent && -m_halfExtent <= point.y &&
         point.y <= m_halfExtent;
}
