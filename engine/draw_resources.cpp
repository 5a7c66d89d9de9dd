// Texture, sprite and font records over the D3DX interface of g_Engine's
// device.
//
// Sections: texture - sprite - font
#include "engine/draw_resources.h"

#include <cmath>
#include <cstring>

#include "engine/engine.h"

// ---- texture ---------------------------------------------------------------------------
CKVRTexture::CKVRTexture() { g_Engine.RegisterTexture(this); }

// Unregistering comes first, so the engine's lists no longer reach this record while its interface
// is being released. Release also unlocks a held surface, so a record destroyed while locked
// leaves nothing held.
CKVRTexture::~CKVRTexture() {
  g_Engine.UnregisterTexture(this);
  Release();
}

// The surface was taken from this texture, so it is unlocked and released before the texture
// itself. The sizes and m_imageInfo are left as they were, which is why LoadFromFile clears them
// itself.
void CKVRTexture::Release() {
  if (m_surface) Unlock();
  if (m_d3dTexture) m_d3dTexture->Release();
  m_d3dTexture = nullptr;
}

bool CKVRTexture::LoadFromFile(const std::string& path, D3DCOLOR colorKey) {
  Release();
  // The sizes belong to the texture just released.
  m_imageInfo = {};
  m_width = m_height = 0;
  // On failure the sizes stay 0, so CKVRSprite::Draw refuses this texture instead of stretching by
  // an unknown size.
  if (FAILED(D3DXCreateTextureFromFileExA(g_Engine.Device(), path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                          D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8B8G8R8, D3DPOOL_MANAGED,
                                          D3DX_DEFAULT, D3DX_DEFAULT, colorKey, &m_imageInfo, nullptr,
                                          &m_d3dTexture)))
    return false;
  // The file may have changed since it was decoded: then no texture stays.
  D3DSURFACE_DESC desc;
  // m_imageInfo comes from this second read of the file. The texture's sizes come from level 0's
  // description, and these can differ from the picture's: a 300 x 200 picture gives a 512 x 256
  // texture.
  if (FAILED(D3DXGetImageInfoFromFileA(path.c_str(), &m_imageInfo)) ||
      FAILED(m_d3dTexture->GetLevelDesc(0, &desc))) {
    Release();
    m_imageInfo = {};
    return false;
  }
  m_width = desc.Width;
  m_height = desc.Height;
  return true;
}

// Only the Width and Height of m_imageInfo are set here. Its other fields keep whatever the last
// load left.
bool CKVRTexture::CreateBlank(bool autoMipMap) {
  Release();
  if (FAILED(D3DXCreateTexture(g_Engine.Device(), 32, 32, autoMipMap ? D3DX_DEFAULT : 1,
                               autoMipMap ? D3DUSAGE_AUTOGENMIPMAP : 0, D3DFMT_A8B8G8R8, D3DPOOL_MANAGED,
                               &m_d3dTexture)))
    return false;
  m_imageInfo.Width = m_imageInfo.Height = 32;
  m_width = m_height = 32;
  return true;
}

// A Lock while already locked fails rather than taking the surface again, so each successful Lock
// pairs with one Unlock.
bool CKVRTexture::Lock() {
  if (!m_d3dTexture || m_surface) return false;
  if (FAILED(m_d3dTexture->GetSurfaceLevel(0, &m_surface))) {
    m_surface = nullptr;
    return false;
  }
  if (FAILED(m_surface->LockRect(&m_lockedRect, nullptr, 0))) {
    // Nothing stays held when the lock fails.
    m_surface->Release();
    m_surface = nullptr;
    m_lockedRect = {};
    return false;
  }
  return true;
}

// Rows advance by Pitch rather than width x 4 because locked rows may be padded. m_width x
// m_height must match level 0, which LoadFromFile and CreateBlank both set up.
void CKVRTexture::Fill(DWORD color) {
  if (!m_surface || !m_lockedRect.pBits) return;
  auto* row = static_cast<BYTE*>(m_lockedRect.pBits);
  for (UINT y = 0; y < m_height; ++y, row += m_lockedRect.Pitch) {
    auto* texel = reinterpret_cast<DWORD*>(row);
    for (UINT x = 0; x < m_width; ++x) texel[x] = color;
  }
}

// Does nothing when not locked, so Release can call it whenever a surface is held.
void CKVRTexture::Unlock() {
  if (!m_surface) return;
  m_surface->UnlockRect();
  m_surface->Release();
  m_surface = nullptr;
  m_lockedRect = {};
}

// ---- sprite ------------------------------------------------------------------------------
BYTE ColorChannelToByte(float value) {
  // For example, 0.5 gives 127.5 + 0.5 = 128, and 0.2 gives 51.5, which truncates to 51.
  if (value >= 1.0f) return 255;
  if (value <= 0.0f) return 0;
  return BYTE(value * 255.0f + 0.5f);
}

CKVRSprite::CKVRSprite() { g_Engine.RegisterSprite(this); }

CKVRSprite::~CKVRSprite() {
  g_Engine.UnregisterSprite(this);
  Release();
}

// m_texture stays bound; only the interface and the choice of source rectangle are cleared.
void CKVRSprite::Release() {
  if (m_sprite) m_sprite->Release();
  m_sprite = nullptr;
  m_useSourceRect = false;
}

// The texture is bound only on success, so a failed Create keeps the old binding but has no
// sprite, and Draw refuses to draw.
bool CKVRSprite::Create(CKVRTexture* texture) {
  Release();
  if (FAILED(D3DXCreateSprite(g_Engine.Device(), &m_sprite))) {
    m_sprite = nullptr;
    return false;
  }
  m_texture = texture;
  return true;
}

bool CKVRSprite::Draw(const RECT& layoutDest, float r, float g, float b, float a) {
  if (!m_texture || !m_sprite) return false;
  const RECT dest = g_Engine.ToDevicePixels(layoutDest);
  const LONG sourceWidth = m_useSourceRect ? RectWidth(m_sourceRect) : LONG(m_texture->m_width);
  const LONG sourceHeight = m_useSourceRect ? RectHeight(m_sourceRect) : LONG(m_texture->m_height);
  // An empty source or a texture of unknown size cannot be stretched.
  if (sourceWidth <= 0 || sourceHeight <= 0) return false;
  // Absolute sizes are used, so a reversed rectangle is still scaled by its extent. For example, a
  // 64 x 64 texture into a 128 x 32 device rectangle gives scales of 2 and 0.5.
  const LONG destWidth = RectWidth(dest) < 0 ? -RectWidth(dest) : RectWidth(dest);
  const LONG destHeight = RectHeight(dest) < 0 ? -RectHeight(dest) : RectHeight(dest);
  const float scaleX = float(destWidth) / float(sourceWidth);
  const float scaleY = float(destHeight) / float(sourceHeight);
  if (FAILED(m_sprite->Begin(D3DXSPRITE_ALPHABLEND))) return false;
  D3DXMATRIX scaling, translation;
  D3DXMatrixScaling(&scaling, scaleX, scaleY, 1.0f);
  D3DXMatrixTranslation(&translation, float(dest.left), float(dest.top), 0.0f);
  // Scaling comes before translation, so the texture is stretched about its own top-left corner
  // and then moved to dest's corner.
  const D3DXMATRIX transform = scaling * translation;
  m_sprite->SetTransform(&transform);
  const D3DCOLOR color = D3DCOLOR_ARGB(ColorChannelToByte(a), ColorChannelToByte(r), ColorChannelToByte(g),
                                       ColorChannelToByte(b));
  const HRESULT drawn = m_sprite->Draw(m_texture->m_d3dTexture, m_useSourceRect ? &m_sourceRect : nullptr,
                                       nullptr, nullptr, color);
  // End is called even when Draw failed, so every successful Begin is matched.
  const HRESULT ended = m_sprite->End();
  return SUCCEEDED(drawn) && SUCCEEDED(ended);
}

// ---- font ----------------------------------------------------------------------------------
CKVRFont::CKVRFont() { g_Engine.RegisterFont(this); }

CKVRFont::~CKVRFont() {
  g_Engine.UnregisterFont(this);
  Release();
}

void CKVRFont::Release() {
  if (m_font) m_font->Release();
  m_font = nullptr;
  m_height = 0;
  m_shape.Height = 0;
}

bool CKVRFont::Create(int height, UINT width, UINT weight, bool italic, const char* face) {
  Release();
  if (!g_Engine.Device()) return false;
  const INT deviceHeight = INT(g_Engine.ToDevicePixels(height));
  const UINT deviceWidth = UINT(g_Engine.ToDevicePixels(LONG(width)));
  if (FAILED(D3DXCreateFontA(g_Engine.Device(), deviceHeight, deviceWidth, weight, 1, italic ? 1 : 0,
                             DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face, &m_font))) {
    m_font = nullptr;
    return false;
  }
  // m_height and m_shape keep layout pixels, not device pixels, so Rescale and CreateLike can
  // remake the font at a new scale.
  m_height = height;
  m_shape.Height = height;
  m_shape.Width = width;
  m_shape.Weight = weight;
  m_shape.Italic = italic ? 1 : 0;
  std::strncpy(m_shape.FaceName, face, sizeof m_shape.FaceName - 1);
  return true;
}

bool CKVRFont::CreateLike(const CKVRFont& like, int height) {
  const D3DXFONT_DESCA shape = like.m_shape;  // Create releases this one's
  if (shape.Height == 0 || height <= 0) {
    Release();
    return false;
  }
  // For example, like made at height 20 and width 8, asked for height 30, gives 8 x 30 / 20 = 12.
  // A width of 0 stays 0.
  const UINT width = UINT(std::lround(double(shape.Width) * height / shape.Height));
  return Create(height, width, shape.Weight, shape.Italic != 0, shape.FaceName);
}

void CKVRFont::Rescale() {
  if (!m_font || m_shape.Height == 0) return;
  // The copy is needed because Create releases first, and Release sets m_shape.Height to 0.
  const D3DXFONT_DESCA shape = m_shape;
  Create(shape.Height, shape.Width, shape.Weight, shape.Italic != 0, shape.FaceName);
}

bool CKVRFont::DrawText(int x, int y, const std::string& text) {
  if (!m_font) return false;
  const LONG dx = g_Engine.ToDevicePixels(x), dy = g_Engine.ToDevicePixels(y);
  // The rectangle is empty at the point itself; with DT_NOCLIP in m_format, the text is drawn past
  // it rather than clipped.
  RECT rect{dx, dy, dx, dy};
  return m_font->DrawTextA(nullptr, text.c_str(), -1, &rect, m_format, m_textColor) != 0;
}

SIZE CKVRFont::Measure(const std::string& text) const {
  if (!m_font) return SIZE{0, 0};
  RECT r{0, 0, 0, 0};
  m_font->DrawTextA(nullptr, text.c_str(), -1, &r, m_format | DT_CALCRECT, m_textColor);
  // The font measures in device pixels, so the size is converted back to layout pixels.
  return SIZE{g_Engine.ToLayoutPixels(r.right - r.left), g_Engine.ToLayoutPixels(r.bottom - r.top)};
}

bool CKVRFont::DrawShadowText(const std::string& text, int x, int y) {
  // The result of each DrawText is ignored, and true is returned even without a font.
  if (!m_font) return true;
  // DrawText always uses m_textColor, so the shadow colour is swapped in and the text colour
  // restored before the final draw.
  const D3DCOLOR textColor = m_textColor;
  m_textColor = m_shadowColor;
  DrawText(x - 1, y - 1, text);
  DrawText(x + 1, y - 1, text);
  DrawText(x + 1, y + 1, text);
  DrawText(x - 1, y + 1, text);
  m_textColor = textColor;
  DrawText(x, y, text);
  return true;
}
