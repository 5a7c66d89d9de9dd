// Render objects, multi-objects and mesh builders on the recording device.
#include <cmath>

#include "engine/draw_resources.h"
#include "engine/render_object.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Builds a mesh whose vertex i sits at (i, 2i, -i) with texture coordinate (0.5, i), so each
// vertex can be told apart after packing; indices and primitive count are passed through
// unchecked.
CKVR3DObjectCreateParam Mesh(int vertices, std::vector<int> indices, int primitives) {
  CKVR3DObjectCreateParam p;
  for (int i = 0; i < vertices; ++i) {
    p.m_positions.push_back(D3DXVECTOR3(float(i), float(2 * i), float(-i)));
    p.m_normals.push_back(D3DXVECTOR3(0, 0, 1));
    p.m_texCoords.push_back(D3DXVECTOR2(0.5f, float(i)));
  }
  p.m_indices = std::move(indices);
  p.m_primitiveCount = primitives;
  return p;
}

// A unit square in z = 0 made of two triangles.
bool BuildSquare(CKVRRenderObject& object) {
  // The diagonal runs from vertex 1 at (1, 0) to vertex 2 at (0, 1), shared by both triangles.
  return BuildQuadMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                       std::vector<D3DXVECTOR3>(4, D3DXVECTOR3(0, 0, 1)), {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                       {0, 1, 2, 2, 1, 3});
}

// Starts the engine and opens a scene so draws are recorded as valid; TearDown gives both members'
// buffers back before the engine stops.
class RenderObjectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine();
    g_Engine.Device()->BeginScene();
  }
  void TearDown() override {
    m_multi.ReleaseBuffers();
    m_object.ReleaseBuffers();
    EngineTest::TearDown();
  }
  CKVR3DMultiObject m_multi;
  CKVR3DObject m_object;
};

}  // namespace

// ---- multi-objects ----------------------------------------------------------------------
TEST_F(RenderObjectTest, SubObjectsShareTheBuffersWithLocalIndices) {
  // The first mesh has 4 vertices and 6 indices, the second 6 vertices, 9 indices and 3 triangles.
  ASSERT_TRUE(m_multi.BuildFromCreateParams(
      {Mesh(4, {0, 1, 2, 2, 1, 3}, 2), Mesh(6, {0, 1, 2, 3, 4, 5, 5, 4, 3}, 3)}));
  ASSERT_EQ(m_multi.m_renderParams.size(), 2u);
  const auto& a = m_multi.m_renderParams[0];
  const auto& b = m_multi.m_renderParams[1];
  // Vertex ranges are inclusive: the second sub-object starts at base 4 and ends at 4 + 6 - 1 = 9,
  // and its indices follow the first six.
  EXPECT_EQ(std::vector<int>({a.m_baseVertex, a.m_lastVertex, a.m_startIndex, a.m_indexCount}),
            std::vector<int>({0, 3, 0, 6}));
  EXPECT_EQ(std::vector<int>({b.m_baseVertex, b.m_lastVertex, b.m_startIndex, b.m_indexCount}),
            std::vector<int>({4, 9, 6, 9}));
  EXPECT_EQ(std::vector<int>({m_multi.m_vertexCount, m_multi.m_indexCount, m_multi.m_primitiveCount}),
            std::vector<int>({10, 15, 5}));
  ASSERT_TRUE(m_multi.LockBuffers());
  // Indices stay local to their sub-object, so slot 6, the second mesh's first index, still reads
  // 0 and the base vertex is applied when drawing.
  EXPECT_EQ(m_multi.m_lockedIndices[6], 0);  // the second mesh's indices are unchanged
  EXPECT_EQ(m_multi.m_lockedIndices[14], 3);
  // Slot 5 is 4 + 1: position (1, 2, -1), normal z 1, texture coordinate (0.5, 1), and every
  // packed vertex gets a white diffuse colour.
  const VertexPNDT& v = m_multi.m_lockedVertices[5];  // vertex 1 of the second mesh
  EXPECT_EQ(std::vector<float>({v.x, v.y, v.z, v.nz, v.u, v.v}), std::vector<float>({1, 2, -1, 1, 0.5f, 1}));
  EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
  m_multi.ComputeSubObjectRadius(1);  // the last vertex (5, 10, -5) is the farthest
  // From the origin the last vertex lies at 25 + 100 + 25 = 150 squared, so the radius is the
  // square root of 150.
  EXPECT_FLOAT_EQ(m_multi.m_renderParams[1].m_radius, std::sqrt(150.0f));
  m_multi.UnlockBuffers();
}

TEST_F(RenderObjectTest, SubObjectDrawsItsOwnRange) {
  ASSERT_TRUE(m_multi.BuildFromCreateParams(
      {Mesh(4, {0, 1, 2, 2, 1, 3}, 2), Mesh(6, {0, 1, 2, 3, 4, 5, 5, 4, 3}, 3)}));
  // The buffers are bound by hand because RenderSubObject only issues the draw.
  g_Engine.Device()->SetStreamSource(0, m_multi.m_vertexBuffer, 0, sizeof(VertexPNDT));
  g_Engine.Device()->SetFVF(VertexPNDT_FVF);
  g_Engine.Device()->SetIndices(m_multi.m_indexBuffer);
  m_script.m_log.Clear();
  // Each draw carries its own base vertex, vertex count and start index: the second sub-object
  // uses base 4, 6 vertices from index 6 with 3 triangles, the first base 0, 4 vertices from index
  // 0 with 2.
  m_multi.RenderSubObject(1);
  m_multi.RenderSubObject(0);
  // The recording device checks every index against the bound buffers.
  EXPECT_EQ(Log().Entries(), (std::vector<std::string>{"DrawIndexedPrimitive 4 4 0 6 6 3",
                                                       "DrawIndexedPrimitive 4 0 0 4 0 2"}));
}

TEST_F(RenderObjectTest, MeshesThatDoNotFitSixteenBitIndicesAreRefused) {
  // 65,537 vertices, an index of 65,536 and a negative index are each refused before any vertex
  // buffer is created.
  EXPECT_FALSE(m_multi.BuildFromCreateParams({Mesh(65537, {0, 1, 2}, 1)}));
  EXPECT_FALSE(m_multi.BuildFromCreateParams({Mesh(4, {0, 1, 65536}, 1)}));
  EXPECT_FALSE(m_multi.BuildFromCreateParams({Mesh(4, {0, -1, 2}, 1)}));
  EXPECT_EQ(Log().Count("CreateVertexBuffer"), 0);
  // 65,536 vertices is the most a sub-object may have; the total may be larger.
  EXPECT_TRUE(m_multi.BuildFromCreateParams({Mesh(65536, {0, 65535, 1}, 1), Mesh(3, {0, 1, 2}, 1)}));
  // The second base vertex lies past what a 16-bit index reaches, which works because the base
  // vertex is passed with the draw rather than added to the indices.
  EXPECT_EQ(m_multi.m_renderParams[1].m_baseVertex, 65536);
}

TEST_F(RenderObjectTest, MeshesWithoutIndicesDrawNothing) {
  // Without indices no index buffer is made, and drawing the sub-object issues nothing.
  ASSERT_TRUE(m_multi.BuildFromCreateParams({Mesh(3, {}, 0)}));
  EXPECT_EQ(m_multi.m_indexBuffer, nullptr);
  m_script.m_log.Clear();
  m_multi.RenderSubObject(0);
  EXPECT_EQ(Log().Count("Draw"), 0);
  // A single mesh with vertices but a primitive count of 0 likewise draws nothing.
  m_object.m_vertexCount = 3;
  ASSERT_TRUE(m_object.CreateBuffers());
  m_object.Render();  // no primitives
  EXPECT_EQ(Log().Count("Draw"), 0);
}

TEST_F(RenderObjectTest, SubObjectTransformChangesOnlyWithItsUpdate) {
  ASSERT_TRUE(m_multi.BuildFromCreateParams({Mesh(3, {0, 1, 2}, 1)}));
  D3DXMATRIX world, identity;
  D3DXMatrixIdentity(&identity);
  m_multi.GetSubObjectMatrix(0, &world);
  EXPECT_EQ(world, identity);
  // Setting rotation and position only stores them; the matrix stays identity until
  // UpdateSubObjectMatrix combines them.
  m_multi.SetSubObjectRotation(0, 0, 0, D3DX_PI / 2);
  m_multi.SetSubObjectPosition(0, D3DXVECTOR3(10, 0, 0));
  m_multi.GetSubObjectMatrix(0, &world);
  EXPECT_EQ(world, identity);
  m_multi.UpdateSubObjectMatrix(0);
  m_multi.GetSubObjectMatrix(0, &world);
  D3DXVECTOR3 p(1, 0, 0), out;
  D3DXVec3TransformCoord(&out, &p, &world);  // turned to +y, then moved
  // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the move adds 10 to x, giving (10, 1,
  // 0).
  EXPECT_NEAR(out.x, 10, 1e-5);
  EXPECT_NEAR(out.y, 1, 1e-5);
}

// ---- ownership ---------------------------------------------------------------------------------
// An object gives its buffers back when it goes, also when the owner forgot
// to (the GL context stayed alive through such a forgotten grid); a move
// hands them over.
TEST_F(RenderObjectTest, BuffersAreReleasedOnDestructionOnceAndHandedOverByAMove) {
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  {
    CKVR3DObject a;
    ASSERT_TRUE(BuildSquare(a));
    vertices = a.m_vertexBuffer;
    indices = a.m_indexBuffer;
    vertices->AddRef();  // our own reference outlives the object's
    indices->AddRef();
    // A move takes the buffers and leaves the source empty, so its destructor releases nothing.
    CKVR3DObject b(std::move(a));
    EXPECT_EQ(a.m_vertexBuffer, nullptr);
    EXPECT_EQ(b.m_vertexBuffer, vertices);
    EXPECT_EQ(b.m_vertexCount, 4);
    CKVR3DObject c;
    ASSERT_TRUE(BuildSquare(c));
    c = std::move(b);  // c's own square is released first
    EXPECT_EQ(c.m_indexBuffer, indices);
    c.ReleaseBuffers();  // early, then again by the destructor: harmless
    EXPECT_EQ(c.m_vertexBuffer, nullptr);
  }
  // Only the reference taken above is left, so a count of 0 shows each buffer was released exactly
  // once by the objects.
  EXPECT_EQ(vertices->Release(), 0u);  // ours was the last reference
  EXPECT_EQ(indices->Release(), 0u);
  {
    // ReleaseBuffers is never called here, so only the destructor can give the buffer back.
    CKVR3DMultiObject forgotten;
    ASSERT_TRUE(forgotten.BuildFromCreateParams({Mesh(4, {0, 1, 2, 2, 1, 3}, 2)}));
    vertices = forgotten.m_vertexBuffer;
    vertices->AddRef();
  }
  EXPECT_EQ(vertices->Release(), 0u);
}

// ---- world matrix ---------------------------------------------------------------------------
TEST_F(RenderObjectTest, WorldScalesThenTurnsAboutXYZThenMoves) {
  CKVRRenderObject o;
  D3DXMATRIX world;
  // ComputeWorldMatrix also stores its result in m_world.
  o.ComputeWorldMatrix(&world);  // starts as identity
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_EQ(world, identity);
  EXPECT_EQ(o.m_world, identity);
  // Each part is kept as its own matrix and multiplied in the order scale, X, Y, Z, move.
  D3DXMatrixScaling(&o.m_scaling, 2, 3, 4);
  D3DXMatrixRotationX(&o.m_rotationX, D3DX_PI / 2);
  D3DXMatrixRotationY(&o.m_rotationY, D3DX_PI / 2);
  D3DXMatrixRotationZ(&o.m_rotationZ, D3DX_PI / 2);
  D3DXMatrixTranslation(&o.m_translation, 100, 200, 300);
  o.ComputeWorldMatrix(&world);
  // (0, 1, 0) -> scaled (0, 3, 0) -> about X (0, 0, 3) -> about Y (3, 0, 0)
  // -> about Z (0, 3, 0) -> moved (100, 203, 300).
  const D3DXVECTOR3 p(0, 1, 0);
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &p, &world);
  EXPECT_NEAR(out.x, 100, 1e-4);
  EXPECT_NEAR(out.y, 203, 1e-4);
  EXPECT_NEAR(out.z, 300, 1e-4);
}

// ---- single meshes ----------------------------------------------------------------------------
TEST_F(RenderObjectTest, RenderSetsTextureStageOnlyWithATextureRecord) {
  ASSERT_TRUE(BuildSquare(m_object));
  m_script.m_log.Clear();
  m_object.Render();
  // Render sets the world transform and material, binds a null texture at stage 0 when no texture
  // record is set, binds the square's buffers with a 36-byte stride, then draws 4 vertices as 2
  // triangles.
  EXPECT_EQ(Log().Entries(),
            (std::vector<std::string>{"SetTransform 256", "SetMaterial", "SetTexture 0 null",
                                      "SetStreamSource 0 vb1 0 36", "SetFVF 338", "SetIndices ib1",
                                      "DrawIndexedPrimitive 4 0 0 4 0 2"}));
  CKVRTexture failed;  // a record whose picture did not load
  m_object.m_texture = &failed;
  m_script.m_log.Clear();
  m_object.Render();
  EXPECT_TRUE(Log().Contains("SetTexture 0 null"));
  EXPECT_TRUE(Log().Contains("SetTextureStageState 0 1 4"));  // COLOROP MODULATE
  EXPECT_TRUE(Log().Contains("SetTextureStageState 0 4 1"));  // ALPHAOP DISABLE
  m_script.m_log.Clear();
  // RenderNoTexture leaves the texture stage alone but draws the same range.
  m_object.RenderNoTexture();
  EXPECT_EQ(Log().Count("SetTexture"), 0);
  EXPECT_EQ(Log().Count("DrawIndexedPrimitive 4 0 0 4 0 2"), 1);
}

TEST_F(RenderObjectTest, ObjectWithoutIndicesDrawsItsVerticesInOrder) {
  // Only counts are set, so CreateBuffers makes a vertex buffer and no index buffer.
  m_object.m_vertexCount = 6;
  m_object.m_primitiveCount = 2;
  ASSERT_TRUE(m_object.CreateBuffers());
  EXPECT_EQ(m_object.m_indexBuffer, nullptr);
  m_script.m_log.Clear();
  m_object.Render();
  EXPECT_TRUE(Log().Contains("SetIndices null"));
  // Without indices Render unbinds the index buffer and draws 2 triangles straight from vertex 0.
  EXPECT_EQ(Log().Entries().back(), "DrawPrimitive 4 0 2");
}

TEST_F(RenderObjectTest, GridHasCentredPositionsAndUnitTextureCoordinates) {
  // One cell of 100 by 50 gives 4 corners from -50 to 50 and -25 to 25, with texture coordinates
  // running from 0 to 1.
  ASSERT_TRUE(BuildGridMesh(m_object, 100, 50, 1, 1));
  EXPECT_EQ(m_object.m_primitiveCount, 2);
  ASSERT_TRUE(m_object.LockBuffers());
  const float expected[4][4] = {{-50, -25, 0, 0}, {50, -25, 1, 0}, {-50, 25, 0, 1}, {50, 25, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    const VertexPNDT& v = m_object.m_lockedVertices[i];
    EXPECT_EQ(std::vector<float>({v.x, v.y, v.u, v.v}), std::vector<float>(expected[i], expected[i] + 4))
        << i;
    EXPECT_EQ(std::vector<float>({v.z, v.nx, v.ny, v.nz}), std::vector<float>({0, 0, 0, 1}));
  }
  EXPECT_EQ(std::vector<WORD>(m_object.m_lockedIndices, m_object.m_lockedIndices + 6),
            std::vector<WORD>({0, 1, 3, 0, 3, 2}));
  m_object.UnlockBuffers();
  m_object.ReleaseBuffers();
  ASSERT_TRUE(BuildGridMesh(m_object, 40, 40, 4, 2));
  // 4 by 2 cells make 5 × 3 = 15 vertices and 4 × 2 × 2 triangles, that is 48 indices.
  EXPECT_EQ(std::vector<int>({m_object.m_vertexCount, m_object.m_indexCount}), std::vector<int>({15, 48}));
  // A grid with no cells along one side is refused.
  EXPECT_FALSE(BuildGridMesh(m_object, 40, 40, 0, 2));
}

TEST_F(RenderObjectTest, TriangleIndicesAreWrittenInPlace) {
  std::vector<int> indices(6, -1);
  int position = 0;
  // Each call writes three indices at position and moves it on by 3.
  AddTriangleIndices(indices, position, 4, 5, 6);
  AddTriangleIndices(indices, position, 7, 8, 9);
  EXPECT_EQ(indices, std::vector<int>({4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(position, 6);
}

// ---- picking -----------------------------------------------------------------------------------
TEST_F(RenderObjectTest, PickHitsFacesFromBothSidesAndEdgesInclusive) {
  ASSERT_TRUE(BuildSquare(m_object));
  // Pick tests against the mesh moved by m_world, so after Render the square spans x 10..11.
  D3DXMatrixTranslation(&m_object.m_translation, 10, 0, 0);
  m_object.Render();  // computes m_world
  struct Case {
    D3DXVECTOR3 origin, direction;
    bool hit;
  } cases[] = {
      {{10.25f, 0.25f, 5}, {0, 0, -1}, true},  // from above
      {{10.25f, 0.25f, -5}, {0, 0, 1}, true},  // from below
      {{10, 0, 5}, {0, 0, -1}, true},          // a corner
      {{10.5f, 0.5f, 5}, {0, 0, -1}, true},    // the shared edge
      {{0.25f, 0.25f, 5}, {0, 0, -1}, false},  // where it was before moving
      {{10.25f, 0.25f, 5}, {0, 0, 1}, false},  // pointing away
      {{11.01f, 0.5f, 5}, {0, 0, -1}, false},  // just outside
  };
  // Hits count from either face and on edges and corners, but only ahead of the origin along the
  // direction.
  for (const Case& c : cases)
    EXPECT_EQ(m_object.Pick(c.origin, c.direction), c.hit)
        << c.origin.x << "," << c.origin.y << "," << c.origin.z;
  // Every vertex buffer lock Pick takes is matched by an unlock.
  EXPECT_EQ(Log().Count("VB.Lock"), Log().Count("VB.Unlock"));
}

TEST_F(RenderObjectTest, MultiObjectPickReadsEachSubObjectThroughItsBaseVertex) {
  // Two unit squares with the same local indices, the second at x = 10.
  auto square = [](float x) {
    CKVR3DObjectCreateParam p;
    p.m_positions = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}};
    p.m_normals.assign(4, D3DXVECTOR3(0, 0, 1));
    p.m_texCoords.assign(4, D3DXVECTOR2(0, 0));
    p.m_indices = {0, 1, 2, 2, 1, 3};
    p.m_primitiveCount = 2;
    return p;
  };
  // The second square's local indices 0..3 only reach its own vertices through base vertex 4; read
  // without it, the pick at x 10.5 would test the first square and miss.
  ASSERT_TRUE(m_multi.BuildFromCreateParams({square(0), square(10)}));
  const D3DXVECTOR3 down(0, 0, -1);
  EXPECT_TRUE(m_multi.Pick(D3DXVECTOR3(0.5f, 0.5f, 5), down));
  EXPECT_TRUE(m_multi.Pick(D3DXVECTOR3(10.5f, 0.5f, 5), down));
  // x 5.5 lies between the two squares.
  EXPECT_FALSE(m_multi.Pick(D3DXVECTOR3(5.5f, 0.5f, 5), down));
  EXPECT_EQ(Log().Count("VB.Lock"), Log().Count("VB.Unlock"));
}

TEST_F(RenderObjectTest, DegenerateTrianglesAndNonListsNeverHit) {
  // Both triangles have no area: the first has collinear corners, the second two equal ones, so a
  // ray through (1, 1) finds nothing.
  ASSERT_TRUE(BuildQuadMesh(m_object, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {0, 0, 0}},
                            std::vector<D3DXVECTOR3>(4), std::vector<D3DXVECTOR2>(4), {0, 1, 2, 0, 3, 1}));
  EXPECT_FALSE(m_object.Pick(D3DXVECTOR3(1, 1, 5), D3DXVECTOR3(0, 0, -1)));
  m_object.ReleaseBuffers();
  ASSERT_TRUE(BuildSquare(m_object));
  // Pick reads only triangle lists, so the same square as a strip answers false.
  m_object.m_primitiveType = D3DPT_TRIANGLESTRIP;
  EXPECT_FALSE(m_object.Pick(D3DXVECTOR3(0.25f, 0.25f, 5), D3DXVECTOR3(0, 0, -1)));
}

TEST_F(RenderObjectTest, FailedIndexLockLeavesNothingLocked) {
  ASSERT_TRUE(BuildSquare(m_object));
  m_script.m_failLockAt = m_script.m_lockNumber + 1;  // the index buffer's lock
  // The vertex buffer is locked first and the index lock fails; the vertex buffer must be unlocked
  // again and its pointer cleared.
  EXPECT_FALSE(m_object.LockBuffers());
  EXPECT_EQ(m_object.m_lockedVertices, nullptr);
  m_script.m_log.Clear();
  m_object.Render();  // a locked buffer would make the recording draw invalid
  // The draw is still recorded as valid, so no buffer stayed locked.
  EXPECT_EQ(Log().Entries().back(), "DrawIndexedPrimitive 4 0 0 4 0 2");
}

TEST_F(RenderObjectTest, BuildersAnswerFalseWhenBuffersFail) {
  // Each builder answers false when its buffers cannot be created.
  m_script.m_failResourceCreation = true;
  EXPECT_FALSE(BuildSquare(m_object));
  EXPECT_FALSE(BuildGridMesh(m_object, 1, 1, 1, 1));
  EXPECT_FALSE(m_multi.BuildFromCreateParams({Mesh(3, {0, 1, 2}, 1)}));
  m_script.m_failResourceCreation = false;
  // A failed lock while filling the buffers also makes the build answer false.
  m_script.m_failAllLocks = true;
  EXPECT_FALSE(m_multi.BuildFromCreateParams({Mesh(3, {0, 1, 2}, 1)}));
}
