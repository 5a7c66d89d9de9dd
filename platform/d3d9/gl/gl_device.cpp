// The GL device: its back buffer, the back end's part of each call (the
// shared front end has checked it) and the sprite and font factories.
//
// Sections: helpers - life cycle and back buffer - present and clear -
// state changes - resources - drawing - sprite and font factories
// (the apply step that writes GL state, and the screen passes: gl_state.cpp)
#include <QImage>

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "platform/d3d9/gl/gl_internal.h"
#include "platform/picture_scale.h"

// ---- helpers ----------------------------------------------------------------------
using namespace gldetail;

namespace {

unsigned GLMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

unsigned GLDepthFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D24S8: return GL_DEPTH24_STENCIL8;
    case D3DFMT_D24X8: return GL_DEPTH_COMPONENT24;
    case D3DFMT_D32: return GL_DEPTH_COMPONENT32;
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    default: return 0;
  }
}

}  // namespace

// ---- life cycle and back buffer ----------------------------------------------------
GLDevice::GLDevice(GLCorePtr core, GLSurfaceWindow* window, const D3DPRESENT_PARAMETERS& params)
    : DeviceFrontEnd(window, params, D3DFMT_X8R8G8B8), m_core(std::move(core)), m_window(window) {}

// The bindings and the saved texture are released before any GL object is deleted. GL names are
// deleted only when the context can be made current; otherwise that step is skipped.
GLDevice::~GLDevice() {
  ReleaseBindings();
  if (m_savedTexture) m_savedTexture->Release();
  if (m_core->MakeCurrent()) {
    auto& gl = m_core->m_gl;
    DestroyTargets();
    m_pipeline.Destroy();
    if (m_vao) gl.glDeleteVertexArrays(1, &m_vao);
    if (m_sampler) gl.glDeleteSamplers(1, &m_sampler);
    if (m_quadVbo) gl.glDeleteBuffers(1, &m_quadVbo);
  }
}

// Needs a current context. It builds the shader pipeline first, then the vertex array, sampler and
// quad buffer, then the back buffer. Every dirty bit is then set, so the first draw writes all GL
// state.
HRESULT GLDevice::Init() {
  if (!m_core->MakeCurrent()) return D3DERR_NOTAVAILABLE;
  if (!m_pipeline.Create(&m_core->m_gl)) {
    qWarning("GL device: the shader program does not build: %s", m_pipeline.Log());
    return D3DERR_NOTAVAILABLE;
  }
  auto& gl = m_core->m_gl;
  gl.glGenVertexArrays(1, &m_vao);
  gl.glGenSamplers(1, &m_sampler);
  gl.glGenBuffers(1, &m_quadVbo);
  if (!CreateTargets(Params())) return D3DERR_NOTAVAILABLE;
  m_dirty = kDirtyEverything;
  return D3D_OK;
}

// Builds the offscreen back buffer: a framebuffer with an RGBA8 colour renderbuffer and an
// optional depth renderbuffer, both sized from params. A multisampled buffer also gets a
// single-sampled resolve framebuffer, which ResolvedFramebuffer blits into.
bool GLDevice::CreateTargets(const D3DPRESENT_PARAMETERS& params) {
  auto& gl = m_core->m_gl;
  const int w = static_cast<int>(params.BackBufferWidth);
  const int h = static_cast<int>(params.BackBufferHeight);
  // Sample counts below 2 mean single-sampled storage. For example, MultiSampleType 4 gives 4
  // samples plus a resolve target, while 0 or 1 gives 0 samples and no resolve target.
  const int samples = params.MultiSampleType >= 2 ? static_cast<int>(params.MultiSampleType) : 0;
  gl.glGenFramebuffers(1, &m_fbo);
  gl.glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  gl.glGenRenderbuffers(1, &m_colorRb);
  gl.glBindRenderbuffer(GL_RENDERBUFFER, m_colorRb);
  gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorRb);
  if (params.EnableAutoDepthStencil) {
    const unsigned depthFormat = GLDepthFormat(params.AutoDepthStencilFormat);
    // A depth format that GLDepthFormat does not know makes the whole back buffer fail. This
    // happens before the completeness check.
    if (!depthFormat) return false;
    gl.glGenRenderbuffers(1, &m_depthRb);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, m_depthRb);
    gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, w, h);
    // Only D24S8 carries stencil, so only that format is attached to the combined depth-stencil
    // point.
    const unsigned attach =
        depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attach, GL_RENDERBUFFER, m_depthRb);
  }
  bool ok = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (samples) {
    gl.glGenFramebuffers(1, &m_resolveFbo);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
    gl.glGenRenderbuffers(1, &m_resolveRb);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, m_resolveRb);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveRb);
    ok = ok && gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  // Any GL error raised while the objects were made also counts as a failure, even if both
  // framebuffers report complete.
  ok = ok && gl.glGetError() == GL_NO_ERROR;
  // The framebuffer and renderbuffer bindings changed above, so fixed state and the viewport are
  // marked for rewriting before the next draw. This is done even when creation failed.
  Dirty(kDirtyFixed | kDirtyViewport);
  if (!ok) return false;
  // A fresh back buffer is black and opaque, like a cleared X8R8G8B8 surface.
  ApplyClear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0, 0, 0, w, h);
  gl.glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

// Each name is zeroed after deletion. This makes a second call harmless, and ResolvedFramebuffer
// then sees no resolve target.
void GLDevice::DestroyTargets() {
  auto& gl = m_core->m_gl;
  for (unsigned* fb : {&m_fbo, &m_resolveFbo})
    if (*fb) gl.glDeleteFramebuffers(1, fb), *fb = 0;
  for (unsigned* rb : {&m_colorRb, &m_depthRb, &m_resolveRb})
    if (*rb) gl.glDeleteRenderbuffers(1, rb), *rb = 0;
}

// Reset is refused while a sprite or font screen pass is open (m_screenDepth above 0).
HRESULT GLDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (m_screenDepth > 0) return D3DERR_INVALIDCALL;
  return DeviceFrontEnd::Reset(params);
}

// On failure the targets are rebuilt from Params(), which keeps the old back buffer rather than
// leaving none; the result of that rebuild is not checked. On success the swap interval is applied
// again at the next present, and the viewport and pipeline mode are rewritten.
HRESULT GLDevice::DoReset(const D3DPRESENT_PARAMETERS& params) {
  if (!m_core->MakeCurrent()) return D3DERR_DEVICELOST;
  DestroyTargets();
  if (!CreateTargets(params)) {  // keep the old back buffer rather than none
    DestroyTargets();
    CreateTargets(Params());
    return D3DERR_NOTAVAILABLE;
  }
  m_swapIntervalApplied = false;
  Dirty(kDirtyViewport | unsigned{GLPipeline::kDirtyMode});
  return D3D_OK;
}

// ---- present and clear ---------------------------------------------------------------
unsigned GLDevice::ResolvedFramebuffer() {
  // A single-sampled back buffer is read directly. A multisampled one is first resolved by an
  // equal-size GL_NEAREST blit into m_resolveFbo.
  if (!m_resolveFbo) return m_fbo;
  const int w = static_cast<int>(BackBufferWidth());
  const int h = static_cast<int>(BackBufferHeight());
  ApplyBlit(m_fbo, m_resolveFbo);
  m_core->m_gl.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  return m_resolveFbo;
}

// Runs once per reset, because m_swapIntervalApplied is cleared by DoReset.
// D3DPRESENT_INTERVAL_IMMEDIATE gives interval 0 and every other value gives 1. The MESA entry
// point is tried before the SGI one; if neither exists, nothing is set.
void GLDevice::ApplySwapInterval() {
  if (m_swapIntervalApplied) return;
  m_swapIntervalApplied = true;
  const int interval = Params().PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1;
  // Applies to the current drawable; Qt sets its own interval only once.
  using SwapIntervalMesa = int (*)(unsigned);
  using SwapIntervalSgi = int (*)(int);
  if (auto f = reinterpret_cast<SwapIntervalMesa>(m_core->m_context.getProcAddress("glXSwapIntervalMESA")))
    f(static_cast<unsigned>(interval));
  else if (auto g = reinterpret_cast<SwapIntervalSgi>(m_core->m_context.getProcAddress("glXSwapIntervalSGI")))
    g(interval);
}

// Counts the frame and shows it. When the core has asked for a trim, the flag is cleared and the
// heap pages are returned after glFinish.
HRESULT GLDevice::DoPresent() {
  ++m_core->m_frames;
  ShowBackBuffer();
  if (std::exchange(m_core->m_trimAfterFrame, false) && m_core->MakeCurrent()) {
    m_core->m_gl.glFinish();  // the driver lets go of the frame's work first
    ReturnFreeHeapPages();
  }
  return D3D_OK;  // never a lost device
}

// Nothing is shown when the context is current on a different surface from the one the core is
// showing. The back buffer is stretched to the client rectangle: for example, 800x600 shown in a
// 1024x768 client uses GL_LINEAR, while equal sizes use GL_NEAREST.
void GLDevice::ShowBackBuffer() {
  if (!m_core->MakeCurrent()) return;
  QSurface* surface = m_core->ShowingSurface();
  if (!surface || m_core->m_context.surface() != surface) return;
  const unsigned from = ResolvedFramebuffer();
  RECT client{0, 0, 0, 0};
  m_window->GetClientRect(&client);
  const int w = static_cast<int>(BackBufferWidth());
  const int h = static_cast<int>(BackBufferHeight());
  const int cw = RectWidth(client), ch = RectHeight(client);
  ApplyBlit(from, m_core->m_context.defaultFramebufferObject());
  m_core->m_gl.glBlitFramebuffer(0, 0, w, h, 0, 0, cw, ch, GL_COLOR_BUFFER_BIT,
                                 (cw == w && ch == h) ? GL_NEAREST : GL_LINEAR);
  ApplySwapInterval();
  m_core->m_context.swapBuffers(surface);
}

// glReadPixels returns rows from the bottom up, so the image is mirrored vertically before it is
// converted to Rgb32.
bool GLDevice::ReadBackBuffer(QImage* image) {
  if (!image || !m_core->MakeCurrent()) return false;
  const int w = static_cast<int>(BackBufferWidth());
  const int h = static_cast<int>(BackBufferHeight());
  QImage rows(w, h, QImage::Format_RGBA8888);
  ApplyBlit(ResolvedFramebuffer(), 0);
  m_core->m_gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.bits());
  *image = ConvertedPicture(rows.mirrored(false, true), PicturePixels::Rgb32);
  return true;
}

// Without a current context the call still answers D3D_OK. Depth and stencil bits are cleared only
// when a depth buffer exists, and nothing is done when no bit remains.
HRESULT GLDevice::DoClear(DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  if (!m_core->MakeCurrent()) return D3D_OK;
  unsigned mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if ((flags & D3DCLEAR_ZBUFFER) && HasDepth()) mask |= GL_DEPTH_BUFFER_BIT;
  if ((flags & D3DCLEAR_STENCIL) && HasDepth()) mask |= GL_STENCIL_BUFFER_BIT;
  if (!mask) return D3D_OK;
  const D3DVIEWPORT9& v = State().viewport;  // Clear covers the viewport only
  // GL's origin is at the bottom left, so the viewport's Y is flipped. For example, a 600-high
  // back buffer with viewport Y 100 and Height 200 gives a GL y of 600 - 300 = 300.
  ApplyClear(flags, color, z, stencil, static_cast<int>(v.X),
             static_cast<int>(BackBufferHeight()) - static_cast<int>(v.Y + v.Height),
             static_cast<int>(v.Width), static_cast<int>(v.Height));
  m_core->m_gl.glClear(mask);
  return D3D_OK;
}

// ---- state changes -------------------------------------------------------------------------
void GLDevice::OnStateChanged(unsigned groups) {
  if (groups & kStateRender) Dirty(kDirtyFixed | unsigned{GLPipeline::kDirtyAll});
  if (groups & kStateStage) Dirty(GLPipeline::kDirtyStage);
  if (groups & kStateSampler) Dirty(kDirtySampler);
  if (groups & kStateTransform) Dirty(GLPipeline::kDirtyTransform);
  if (groups & kStateMaterial) Dirty(GLPipeline::kDirtyMaterial);
  if (groups & kStateLights) Dirty(GLPipeline::kDirtyLights);
  if (groups & kStateViewport) Dirty(kDirtyViewport);
  if (groups & kStateFVF) Dirty(kDirtyLayout | unsigned{GLPipeline::kDirtyMaterial});
  if (groups & kStateStream) Dirty(kDirtyLayout);
  if (groups & kStateTexture) Dirty(GLPipeline::kDirtyMode);
}

// ---- resources --------------------------------------------------------------------------------
namespace {
// A resource of the GL back end: its bytes first, then its GL storage.
template <class T, class... Args>
HRESULT MakeGLResource(T** made, Args&&... args) {
  *made = new (std::nothrow) T(std::forward<Args>(args)...);
  // A failed allocation of the object itself goes through OutOfMemory. If the object exists but
  // its bytes could not be had, the result is E_OUTOFMEMORY. Only after both succeed is GL storage
  // made by Allocate.
  if (!*made) return OutOfMemory();
  return (*made)->Made() ? (*made)->Allocate() : E_OUTOFMEMORY;  // counted by StoreBytes
}
}  // namespace

HRESULT GLDevice::MakeVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   MemoryVertexBuffer** made) {
  // The pointer is passed back to the front end whatever hr says.
  GLVertexBuffer* buffer = nullptr;
  const HRESULT hr = MakeGLResource(&buffer, m_core, length, usage, fvf, pool);
  *made = buffer;
  return hr;
}

HRESULT GLDevice::MakeIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  MemoryIndexBuffer** made) {
  GLIndexBuffer* buffer = nullptr;
  const HRESULT hr = MakeGLResource(&buffer, m_core, length, usage, format, pool);
  *made = buffer;
  return hr;
}

HRESULT GLDevice::MakeTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, MemoryTexture** made) {
  GLTexture* texture = nullptr;
  const HRESULT hr = MakeGLResource(&texture, m_core, width, height, levels, usage, format, pool);
  *made = texture;
  return hr;
}

// Decides by dynamic type whether the resource is one of this back end's GL buffers or textures.
bool GLDevice::OwnsResource(IUnknown* resource) const {
  return dynamic_cast<GLVertexBuffer*>(resource) || dynamic_cast<GLIndexBuffer*>(resource) ||
         dynamic_cast<GLTexture*>(resource);
}

// ---- drawing ----------------------------------------------------------------------------------
HRESULT GLDevice::DoDrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT vertexCount) {
  // ApplyDraw writes the pending state and binds the vertex source; its failure stops the draw.
  // The vertex count passed to glDrawArrays is used as given.
  if (!m_core->MakeCurrent()) return D3DERR_INVALIDCALL;
  const VertexSource source{
      static_cast<GLVertexBuffer*>(Stream()), nullptr, nullptr, StreamOffset(), StreamStride(), State().fvf};
  const HRESULT hr = ApplyDraw(source);
  if (FAILED(hr)) return hr;
  m_core->m_gl.glDrawArrays(GLMode(type), static_cast<int>(startVertex), static_cast<int>(vertexCount));
  return D3D_OK;
}

HRESULT GLDevice::DoDrawIndexed(D3DPRIMITIVETYPE type, INT baseVertex, UINT startIndex, UINT indexCount) {
  if (!m_core->MakeCurrent()) return D3DERR_INVALIDCALL;
  const VertexSource source{static_cast<GLVertexBuffer*>(Stream()),
                            static_cast<GLIndexBuffer*>(Indices()),
                            nullptr,
                            StreamOffset(),
                            StreamStride(),
                            State().fvf};
  const HRESULT hr = ApplyDraw(source);
  if (FAILED(hr)) return hr;
  // Indices are 16-bit (GL_UNSIGNED_SHORT), so the byte offset into the bound index buffer is
  // startIndex x 2. For example, startIndex 30 becomes offset 60.
  const uintptr_t offset = static_cast<uintptr_t>(startIndex) * sizeof(WORD);
  m_core->m_gl.glDrawElementsBaseVertex(GLMode(type), static_cast<int>(indexCount), GL_UNSIGNED_SHORT,
                                        reinterpret_cast<const void*>(offset), baseVertex);
  return D3D_OK;
}

// ---- sprite and font factories ---------------------------------------------------------------
HRESULT GLDevice::CreateD3DXSprite(ID3DXSprite** sprite) {
  // The sprite and the font each take a reference to this device.
  if (!sprite) return D3DERR_INVALIDCALL;
  *sprite = new GLSprite(this);
  return D3D_OK;
}

HRESULT GLDevice::CreateD3DXFont(const D3DXFONT_DESCA& desc, ID3DXFont** font) {
  if (!font) return D3DERR_INVALIDCALL;
  *font = new GLFont(this, desc);
  return D3D_OK;
}
