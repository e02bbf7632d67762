/*
 * Bakes walkable triangles into a tiled Detour navigation mesh packed as one byte block, loads
 * such a block back, and answers nearest-point and path queries on it. The bake cuts the ground
 * into a grid, runs Recast on one tile at a time and writes a header, the size-prefixed tiles and
 * a closing hash; loading reads the same layout, so the two sides must change together. Enabled
 * surfaces form a list whose last entry supplies the mesh that Navigation's calls use.
 */
#include "engine/nav/navmesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr char kMagic[4] = {'C', 'N', 'A', 'V'};
// Load accepts this number and no other, so a change to AssetHeader or to the tile layout needs a
// new one, or old files would be misread.
constexpr uint32_t kVersion = 1;
constexpr int kMaxQueryNodes = 2048;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// Detour's references have 32 bits; tiles and polygons share 22 of them, salt takes the rest.
constexpr int kRefBits = 22;

// Copied to and from the file as raw memory, so field order and sizes are the format. The fields
// fill 48 bytes with no padding, which leaves no stray bytes for the hash to pick up.
struct AssetHeader {
    char magic[4];
    uint32_t version;
    uint64_t sourceHash;
    float origin[3];
    float tileWidth, tileHeight;
    int32_t maxTiles, maxPolys;
    uint32_t tileCount;
};

int Log2Ceil(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// One tile's polygons, or empty bytes when nothing walkable falls in it.
struct TileBuild {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

// Frees the intermediate results on every way out of BuildTile; the rcFree functions accept the
// null of a step not reached.
struct RecastScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Builds the tile at grid place tx, ty. The indices in tris point into the whole input's vertex
// array. Success with out.data still null means nothing walkable was found; false means a step
// failed and error says which.
bool BuildTile(rcContext& ctx, const NavBakeInput& in, const NavBakeSettings& s, const std::vector<int>& tris,
               const float* tileMin, const float* tileMax, int tx, int ty, int tileCells, TileBuild& out,
               std::string& error) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Sizes turn into whole cells, each rounded against the agent. With cells 0.25 high, a height
    // of 1.8 is 7.2 and becomes 8, while a climb of 0.4 is 1.6 and becomes 1, so rounding does not
    // promise gaps or steps beyond the agent.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = tileCells;
    // Padding around the tile lets erosion and regions see the neighbours' ground; without it the
    // agent's radius would be eaten away at the seams. A radius of 2 cells gives a border of 5, so
    // a 64-cell tile is built 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    rcVcopy(cfg.bmin, tileMin);
    rcVcopy(cfg.bmax, tileMax);
    cfg.bmin[0] -= cfg.borderSize * cfg.cs;
    cfg.bmin[2] -= cfg.borderSize * cfg.cs;
    cfg.bmax[0] += cfg.borderSize * cfg.cs;
    cfg.bmax[2] += cfg.borderSize * cfg.cs;

    RecastScratch r;
    const float* verts = &in.vertices[0].x;
    const int nv = static_cast<int>(in.vertices.size());
    const int nt = static_cast<int>(tris.size() / 3);
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "navmesh: cannot make a heightfield";
        return false;
    }
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *r.solid, cfg.walkableClimb)) {
        error = "navmesh: cannot rasterise the triangles";
        return false;
    }
    // This pass can make spans walkable again, so it runs before the two that take away ledges and
    // places with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
    r.chf = rcAllocCompactHeightfield();
    // Erosion comes before the regions, so the mesh ends an agent radius from walls and drops, and
    // the agent's centre may follow its edge.
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf) || !rcBuildDistanceField(&ctx, *r.chf) ||
        !rcBuildRegions(&ctx, *r.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "navmesh: cannot build the walkable regions";
        return false;
    }
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) {
        error = "navmesh: cannot trace the contours";
        return false;
    }
    if (r.cset->nconts == 0) return true;
    r.pmesh = rcAllocPolyMesh();
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh) || !r.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh)) {
        error = "navmesh: cannot build the polygons of a tile";
        return false;
    }
    if (r.pmesh->npolys == 0) return true;
    // Queries filter by flags: every walkable polygon must carry one.
    for (int i = 0; i < r.pmesh->npolys; ++i) r.pmesh->flags[i] = r.pmesh->areas[i] != RC_NULL_AREA ? 1 : 0;

    // The pointers borrow from r; dtCreateNavMeshData copies what they hold into its own block, so
    // r may go when the function returns. Agent sizes go in as world units here, not cells.
    dtNavMeshCreateParams p{};
    p.verts = r.pmesh->verts;
    p.vertCount = r.pmesh->nverts;
    p.polys = r.pmesh->polys;
    p.polyAreas = r.pmesh->areas;
    p.polyFlags = r.pmesh->flags;
    p.polyCount = r.pmesh->npolys;
    p.nvp = r.pmesh->nvp;
    p.detailMeshes = r.dmesh->meshes;
    p.detailVerts = r.dmesh->verts;
    p.detailVertsCount = r.dmesh->nverts;
    p.detailTris = r.dmesh->tris;
    p.detailTriCount = r.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = tx;
    p.tileY = ty;
    rcVcopy(p.bmin, r.pmesh->bmin);
    rcVcopy(p.bmax, r.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
        error = "navmesh: cannot pack a tile";
        return false;
    }
    out.polygons = r.pmesh->npolys;
    return true;
}

}  // namespace

// The FNV-1a step over each byte: xor, then multiply, wrapping at 64 bits. The seed is the running
// state, so passing one call's result as the next one's seed hashes both blocks as if joined, and
// a size of 0 returns the seed.
uint64_t NavHash(const void* data, size_t size, uint64_t seed) {
    uint64_t h = seed;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Checks the input, lays a grid over its bounds, builds the tiles row by row and joins them. The
// output bytes are filled at the very end, so after an error they are empty and error says why.
NavBakeResult BakeNavMesh(const NavBakeInput& in, const NavBakeSettings& s) {
    NavBakeResult result;
    if (in.vertices.empty() || in.indices.size() < 3 || in.indices.size() % 3 != 0) {
        result.error = "navmesh: no walkable triangles";
        return result;
    }
    for (int i : in.indices)
        if (i < 0 || static_cast<size_t>(i) >= in.vertices.size()) {
            result.error = "navmesh: a triangle names a vertex that does not exist";
            return result;
        }
    // Written as negated comparisons so that NaN fails too.
    if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f) || !(s.tileSize >= s.cellSize * 16)) {
        result.error = "navmesh: bake settings out of range";
        return result;
    }
    float bmin[3], bmax[3];
    rcCalcBounds(&in.vertices[0].x, static_cast<int>(in.vertices.size()), bmin, bmax);
    bmax[1] += s.agentHeight;
    // Tiles hold whole cells: a tile size of 10 with cells of 0.3 gives 33 cells, so tiles are
    // really 9.9 wide and 50 units of ground need 6 of them.
    const int tileCells = static_cast<int>(s.tileSize / s.cellSize);
    const float tileWorld = tileCells * s.cellSize;
    const int tw = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    const int th = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
    const int tileBits = Log2Ceil(static_cast<unsigned>(tw * th));
    // With 22 bits shared, 14 for tiles leaves 8 for polygons, 256 a tile; more tiles would cut
    // that further.
    if (tileBits > 14) {
        result.error = "navmesh: too many tiles; use larger tiles";
        return result;
    }

    // Each triangle's horizontal bounds, to hand each tile only what can touch it.
    const size_t nt = in.indices.size() / 3;
    std::vector<float> triBounds(nt * 4);
    for (size_t t = 0; t < nt; ++t) {
        float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = in.vertices[static_cast<size_t>(in.indices[t * 3 + k])];
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z);
            maxZ = std::max(maxZ, v.z);
        }
        triBounds[t * 4 + 0] = minX;
        triBounds[t * 4 + 1] = minZ;
        triBounds[t * 4 + 2] = maxX;
        triBounds[t * 4 + 3] = maxZ;
    }

    AssetHeader header{};
    std::memcpy(header.magic, kMagic, 4);
    header.version = kVersion;
    header.sourceHash = in.sourceHash;
    rcVcopy(header.origin, bmin);
    header.tileWidth = tileWorld;
    header.tileHeight = tileWorld;
    // Rounded up to a power of two: 24 tiles need 5 bits, giving 32 places, and the other 17 bits
    // allow 131072 polygons a tile.
    header.maxTiles = 1 << tileBits;
    header.maxPolys = 1 << (kRefBits - tileBits);

    rcContext ctx(false);
    std::vector<int> tris;
    std::vector<uint8_t> tileBytes;
    uint32_t tileCount = 0;
    // One cell more than BuildTile's border, so triangles that reach into the padding are not left
    // out. A radius of 0.5 with cells of 0.3 gives 6 cells, 1.8 units, against a border of 5.
    const float margin = (std::ceil(s.agentRadius / s.cellSize) + 4) * s.cellSize;
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            const float tmin[3] = {bmin[0] + x * tileWorld, bmin[1], bmin[2] + y * tileWorld};
            const float tmax[3] = {tmin[0] + tileWorld, bmax[1], tmin[2] + tileWorld};
            tris.clear();
            for (size_t t = 0; t < nt; ++t) {
                if (triBounds[t * 4 + 2] < tmin[0] - margin || triBounds[t * 4 + 0] > tmax[0] + margin ||
                    triBounds[t * 4 + 3] < tmin[2] - margin || triBounds[t * 4 + 1] > tmax[2] + margin)
                    continue;
                for (int k = 0; k < 3; ++k) tris.push_back(in.indices[t * 3 + k]);
            }
            if (tris.empty()) continue;
            TileBuild tile;
            if (!BuildTile(ctx, in, s, tris, tmin, tmax, x, y, tileCells, tile, result.error)) {
                dtFree(tile.data);
                return result;
            }
            if (!tile.data) continue;
            // A higher count would not fit the bits that references keep for polygons.
            if (tile.polygons > header.maxPolys) {
                dtFree(tile.data);
                result.error = "navmesh: a tile holds too many polygons; use smaller tiles";
                return result;
            }
            Append(tileBytes, static_cast<uint32_t>(tile.size));
            tileBytes.insert(tileBytes.end(), tile.data, tile.data + tile.size);
            dtFree(tile.data);
            ++tileCount;
            result.polygons += tile.polygons;
        }
    }
    if (tileCount == 0) {
        result.error = "navmesh: nothing walkable";
        return result;
    }
    header.tileCount = tileCount;
    std::vector<uint8_t>& out = result.bytes;
    Append(out, header);
    out.insert(out.end(), tileBytes.begin(), tileBytes.end());
    // Hashed before Append lengthens out, so it covers the header and tiles and not itself. Load
    // checks the same span.
    Append(out, NavHash(out.data(), out.size()));
    result.tiles = static_cast<int>(tileCount);
    return result;
}

namespace nav_detail {
// Queries write to the node pool, path and corners even through const NavMesh methods, so one mesh
// can serve one query at a time.
struct MeshImpl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;  // every flag, every area at cost 1
    uint64_t sourceHash = 0;
    int tiles = 0;
    // Query buffers, so queries allocate nothing.
    dtPolyRef path[kMaxPathPolys];
    float corners[kMaxCorners * 3];
    ~MeshImpl() {
        // The query points at the mesh, so it goes first.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};
}  // namespace nav_detail

NavMesh::NavMesh() : impl_(std::make_unique<nav_detail::MeshImpl>()) {}
NavMesh::~NavMesh() = default;

// Returns null on failure, with the reason in error when given. Tile bytes are copied, so the span
// may go afterwards. On a later failure nav's destructor releases whatever was built.
std::unique_ptr<NavMesh> NavMesh::Load(std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [error](const char* why) -> std::unique_ptr<NavMesh> {
        if (error) *error = why;
        return nullptr;
    };
    AssetHeader h{};
    if (bytes.size() < sizeof(h) + sizeof(uint64_t)) return fail("navmesh: file too short");
    std::memcpy(&h, bytes.data(), sizeof(h));
    if (std::memcmp(h.magic, kMagic, 4) != 0) return fail("navmesh: not a navigation mesh");
    if (h.version != kVersion) return fail("navmesh: made by another version");
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + body, sizeof(sum));
    if (sum != NavHash(bytes.data(), body)) return fail("navmesh: file is corrupt");
    if (h.maxTiles <= 0 || h.maxPolys <= 0 || h.tileCount > static_cast<uint32_t>(h.maxTiles))
        return fail("navmesh: header out of range");

    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav_detail::MeshImpl& m = *nav->impl_;
    m.sourceHash = h.sourceHash;
    m.mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    rcVcopy(params.orig, h.origin);
    params.tileWidth = h.tileWidth;
    params.tileHeight = h.tileHeight;
    params.maxTiles = h.maxTiles;
    params.maxPolys = h.maxPolys;
    if (!m.mesh || dtStatusFailed(m.mesh->init(&params))) return fail("navmesh: cannot set up the mesh");
    size_t at = sizeof(h);
    for (uint32_t i = 0; i < h.tileCount; ++i) {
        uint32_t size = 0;
        // at never passes body: the first length check covers the header, and each step is
        // compared with what remains before at moves, so the subtraction cannot wrap.
        if (body - at < sizeof(size)) return fail("navmesh: file is truncated");
        std::memcpy(&size, bytes.data() + at, sizeof(size));
        at += sizeof(size);
        if (size == 0 || body - at < size) return fail("navmesh: file is truncated");
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(data, bytes.data() + at, size);
        at += size;
        // DT_TILE_FREE_DATA hands the block to the mesh when adding succeeds; on failure it is
        // still ours to free.
        if (dtStatusFailed(m.mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return fail("navmesh: a tile does not fit the mesh");
        }
        ++m.tiles;
    }
    if (at != body) return fail("navmesh: file has trailing bytes");
    m.query = dtAllocNavMeshQuery();
    if (!m.query || dtStatusFailed(m.query->init(m.mesh, kMaxQueryNodes)))
        return fail("navmesh: cannot set up the queries");
    return nav;
}

std::unique_ptr<NavMesh> NavMesh::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "navmesh: cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Load(bytes, error);
}

uint64_t NavMesh::sourceHash() const {
    return impl_->sourceHash;
}
int NavMesh::tileCount() const {
    return impl_->tiles;
}

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& position, float radius) const {
    if (!(radius >= 0) || !math::IsFinite(position)) return std::nullopt;
    const nav_detail::MeshImpl& m = *impl_;
    // Detour searches a box; small boxes first are cheaper and, once the hit lies within the
    // box's half size, nothing outside it can be nearer.
    const float stages[3] = {std::min(2.0f, radius), std::min(10.0f, radius), radius};
    float tried = -1;
    for (float e : stages) {
        // Skips repeated stages: radius 5 gives 2, 5, 5 and searches at most twice; radius 1
        // searches once.
        if (e <= tried) continue;
        tried = e;
        const float ext[3] = {e, e, e};
        dtPolyRef ref = 0;
        Vec3 pt{0};
        m.query->findNearestPoly(&position.x, ext, &m.filter, &ref, &pt.x);
        if (!ref) continue;
        const float d = glm::length(pt - position);
        // A hit in the box's corner can be farther than e: with e = 2, an offset of (1.9, 0, 1.9)
        // is about 2.69 away, and a nearer point may lie just outside a face. Such a hit is
        // dropped and the next box tried.
        if (d <= e) return pt;
        if (e >= radius) break;
    }
    return std::nullopt;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it tight into
// corner points. corners is emptied first, so a Failed result leaves it empty.
NavPathStatus NavMesh::CalculatePath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!math::IsFinite(start) || !math::IsFinite(end)) return NavPathStatus::Failed;
    nav_detail::MeshImpl& m = *impl_;
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 s{0}, e{0};
    m.query->findNearestPoly(&start.x, ext, &m.filter, &startRef, &s.x);
    m.query->findNearestPoly(&end.x, ext, &m.filter, &endRef, &e.x);
    if (!startRef || !endRef) return NavPathStatus::Failed;
    int count = 0;
    const dtStatus st = m.query->findPath(startRef, endRef, &s.x, &e.x, &m.filter, m.path, &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return NavPathStatus::Failed;
    // A chain that fills the buffer also stops short of endRef, so the last polygon is checked as
    // well as the flag.
    const bool partial = (st & DT_PARTIAL_RESULT) != 0 || m.path[count - 1] != endRef;
    // Aims at the reached polygon's point nearest the requested end, so the corners stop inside
    // the chain.
    if (partial) m.query->closestPointOnPoly(m.path[count - 1], &end.x, &e.x, nullptr);
    int n = 0;
    if (dtStatusFailed(m.query->findStraightPath(&s.x, &e.x, m.path, count, m.corners, nullptr, nullptr, &n,
                                                 kMaxCorners)) ||
        n == 0)
        return NavPathStatus::Failed;
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) corners.emplace_back(m.corners[i * 3], m.corners[i * 3 + 1], m.corners[i * 3 + 2]);
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

namespace {
// In order of enabling, with the latest last: after A then B, B is active, and disabling B brings
// A back.
std::vector<NavMeshSurface*>& Surfaces() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}
}  // namespace

NavMeshSurface* NavMeshSurface::Active() {
    auto& s = Surfaces();
    return s.empty() ? nullptr : s.back();
}
void NavMeshSurface::OnEnable() {
    Surfaces().push_back(this);
}
void NavMeshSurface::OnDisable() {
    std::erase(Surfaces(), this);
}
void NavMeshSurface::OnDestroy() {
    std::erase(Surfaces(), this);
}

// Null without a surface, and also when the latest one has no mesh: earlier surfaces are not tried
// instead.
const NavMesh* Navigation::ActiveMesh() {
    NavMeshSurface* s = NavMeshSurface::Active();
    return s ? s->mesh.get() : nullptr;
}
std::optional<Vec3> Navigation::SamplePosition(const Vec3& position, float radius) {
    const NavMesh* m = ActiveMesh();
    return m ? m->SamplePosition(position, radius) : std::nullopt;
}
NavPathStatus Navigation::CalculatePath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners) {
    const NavMesh* m = ActiveMesh();
    if (!m) {
        corners.clear();
        return NavPathStatus::Failed;
    }
    return m->CalculatePath(start, end, corners);
}

}  // namespace engine
