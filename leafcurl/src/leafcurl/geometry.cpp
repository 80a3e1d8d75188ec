/*
 * Turns one progress value into a drawable leaf: computeWorld places a grid of vertices in book
 * space, and the later steps derive screen positions, normals, light and triangle order from it.
 * computeWorld therefore has to run first for each frame, and computeNormals before
 * computeShading; project and depthOrder need only the world positions. Results stay in the mesh's
 * own buffers, which the renderer reads directly. The camera matrix and the last triangle order
 * are kept between frames and reused.
 */
#include "leafcurl/geometry.h"

#include "leafcurl/tunables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace leafcurl {

namespace {
// Full vertical angle of view in radians. The eye distance and the projection must share it, or
// points on the page plane would no longer project onto themselves.
constexpr double kFov = 0.62;

std::array<double, 3> normalisedLight()
{
    const double x = -0.2, y = -0.75, z = 0.9;
    const double len = std::sqrt(x * x + y * y + z * z);
    return { x / len, y / len, z / len };
}
} // namespace

// The raw vector is about 1.1885 long, so z becomes 0.757 and its inverse 1.3205. Keep this above
// kBookInvLightZ, which reads it: variables at namespace scope in one source file are initialised
// in order of definition.
const std::array<double, 3> kBookLight = normalisedLight();
const double kBookInvLightZ = std::abs(kBookLight[2]) > 1e-6 ? 1.0 / kBookLight[2] : 0.0;

// The distance at which the page exactly fills the view from top to bottom: height 1300 gives 1300
// / (2 · tan 0.31), about 2029.
double bookFlipEyeDistance(double height) { return height / (2.0 * std::tan(kFov / 2.0)); }

std::array<double, 16> bookFlipMvp(double width, double height)
{
    const double d = bookFlipEyeDistance(height);
    const double ex = width / 2, ey = height / 2, ez = d;
    // look-at toward (ex, ey, 0) with up (0, -1, 0): forward is -z.
    const double fx = 0, fy = 0, fz = -1;
    // Page y grows downwards, so up is -y. With forward -z the side vector comes out as (-1, 0,
    // 0), so view x and y both run against the page's axes; project() turns them back with its 1 -
    // (...).
    const double upx = 0, upy = -1, upz = 0;
    // side = forward × up
    double sx = fy * upz - fz * upy, sy = fz * upx - fx * upz, sz = fx * upy - fy * upx;
    const double sl = std::sqrt(sx * sx + sy * sy + sz * sz);
    sx /= sl, sy /= sl, sz /= sl;
    // true up = side × forward
    const double ux = sy * fz - sz * fy, uy = sz * fx - sx * fz, uz = sx * fy - sy * fx;
    // Row-major view matrix.
    const double view[16] = {
        sx, sy, sz, -(sx * ex + sy * ey + sz * ez),
        ux, uy, uz, -(ux * ex + uy * ey + uz * ez),
        -fx, -fy, -fz, (fx * ex + fy * ey + fz * ez),
        0, 0, 0, 1,
    };
    const double f = 1.0 / std::tan(kFov / 2.0);
    const double aspect = width / height;
    // These planes shape only the depth row of the matrix, which project() does not evaluate, so
    // they clip nothing there.
    const double nearZ = 1.0, farZ = d + 4.0 * height;
    const double proj[16] = {
        f / aspect, 0, 0, 0,
        0, f, 0, 0,
        0, 0, (farZ + nearZ) / (nearZ - farZ), 2 * farZ * nearZ / (nearZ - farZ),
        0, 0, -1, 0,
    };
    std::array<double, 16> out {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += proj[r * 4 + k] * view[k * 4 + c];
            // Row 0, column 3, the x translation, lands in out[12], where project() picks it up.
            out[c * 4 + r] = s; // column-major
        }
    return out;
}

// Allocates the buffers and fills what does not change during a turn. Sizes below 1 are raised to
// 1, and a single row or column gives vertices but no triangles; 42 × 30 gives 1260 vertices and
// 41 · 29 · 2 = 2378 triangles. Indices are stored in 16 bits, so columns × rows must not exceed
// 65536.
BookFlipMesh::BookFlipMesh(int columns, int rows)
    : m_columns(std::max(1, columns))
    , m_rows(std::max(1, rows))
    , m_vertexCount(m_columns * m_rows)
    , m_triCount((m_columns - 1) * (m_rows - 1) * 2)
    , m_cameraFov(std::numeric_limits<double>::quiet_NaN())
{
    const auto n = static_cast<size_t>(m_vertexCount);
    for (auto* buffer : { &worldX, &worldY, &worldZ, &normalX, &normalY, &normalZ, &screenX, &screenY, &shade,
             &sheen, &uNorm, &vNorm, &grain })
        buffer->assign(n, 0.0);
    shadowPos.assign(2 * n, 0.0f);
    triIdx.reserve(static_cast<size_t>(m_triCount) * 3);
    for (int r = 0; r + 1 < m_rows; ++r)
        for (int c = 0; c + 1 < m_columns; ++c) {
            const int a = m_columns * r + c;
            // Both triangles of a cell wind the same way, so the sign of the projected area tells
            // the renderer which face shows. With 7 columns the first cell gives 0, 1, 8 and 0, 8,
            // 7.
            for (int k : { a, a + 1, a + m_columns + 1, a, a + m_columns + 1, a + m_columns })
                triIdx.push_back(static_cast<uint16_t>(k));
        }
    m_meanZ.assign(static_cast<size_t>(m_triCount), 0.0);
    m_order.resize(static_cast<size_t>(m_triCount));
    for (int t = 0; t < m_triCount; ++t)
        m_order[t] = t;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const int k = r * m_columns + c;
            uNorm[k] = m_columns > 1 ? double(c) / (m_columns - 1) : 0.0;
            vNorm[k] = m_rows > 1 ? double(r) / (m_rows - 1) : 0.0;
            grain[k] = bookFlipGrainAt(uNorm[k], vNorm[k]);
        }
}

void BookFlipMesh::computeWorld(int side, double width, double height, double progress, double grab)
{
    // std::clamp lets NaN through, so non-finite input is replaced first: progress by the start of
    // the turn, grab by mid-height.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    const double g = std::isfinite(grab) ? std::clamp(grab, 0.0, 1.0) : 0.5;
    const double bump = bookBumpC1(p);
    const double s = bookSmoothstep01(p);
    const double half = width / 2.0;
    const double k = bookFlipAmax() * bump;
    const double tilt = bookFlipTilt();
    const bool bent = k >= 1e-4;
    // radius · k equals half, so the arc is as long as the flat page is wide and the leaf does not
    // stretch. As k nears 0 the radius would grow without bound, hence the straight case.
    const double radius = bent ? half / k : 0.0;
    for (int r = 0; r < m_rows; ++r) {
        const double v = m_rows > 1 ? double(r) / (m_rows - 1) : 0.0;
        // Rows beyond the grip run ahead of the turn and rows before it lag; the clamp stops the
        // tilt from rotating a row past either page.
        const double theta = std::clamp(std::numbers::pi * s + tilt * bump * (v - g), 0.0, std::numbers::pi);
        const double ct = std::cos(theta), st = std::sin(theta);
        for (int c = 0; c < m_columns; ++c) {
            const int i = r * m_columns + c;
            const double u = uNorm[i];
            double X, Z;
            if (bent) {
                X = radius * std::sin(k * u);
                Z = radius * (1.0 - std::cos(k * u));
            } else {
                X = u * half;
                Z = 0.0;
            }
            // The spine stays at x = half because X and Z are 0 at u = 0. A side of -1 mirrors the
            // turn.
            worldX[i] = half + side * (X * ct - Z * st);
            worldZ[i] = X * st + Z * ct;
            worldY[i] = v * height;
        }
    }
}

double BookFlipMesh::maxAbsZ() const
{
    double m = 0.0;
    for (double z : worldZ)
        m = std::max(m, std::abs(z));
    return m;
}

void BookFlipMesh::project(double width, double height)
{
    // Written as !(x > 0) so that NaN is caught too. Counting each vertex as a fallback makes
    // paint() skip the leaf.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        std::fill(screenX.begin(), screenX.end(), 0.0);
        std::fill(screenY.begin(), screenY.end(), 0.0);
        fallbackCount = m_vertexCount;
        return;
    }
    if (!m_hasCamera || m_cameraWidth != width || m_cameraHeight != height || m_cameraFov != kFov) {
        m_camera = bookFlipMvp(width, height);
        m_hasCamera = true;
        m_cameraWidth = width;
        m_cameraHeight = height;
        m_cameraFov = kFov;
    }
    const auto& m = m_camera;
    int fallbacks = 0;
    for (int i = 0; i < m_vertexCount; ++i) {
        const double x = worldX[i], y = worldY[i], z = worldZ[i];
        const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        // For this camera w is the eye distance minus z, so a vertex level with the eye or behind
        // it fails the test below.
        const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (std::isfinite(cw) && cw > 1e-6 && std::isfinite(cx) && std::isfinite(cy)) {
            const double nx = cx / cw, ny = cy / cw;
            if (std::isfinite(nx) && std::isfinite(ny)) {
                screenX[i] = (1.0 - (nx * 0.5 + 0.5)) * width;
                screenY[i] = (1.0 - (ny * 0.5 + 0.5)) * height;
                continue;
            }
        }
        // The unprojected position is exact on the page plane and only loses perspective
        // elsewhere.
        screenX[i] = x;
        screenY[i] = y;
        ++fallbacks;
    }
    fallbackCount = fallbacks;
}

void BookFlipMesh::computeNormals()
{
    for (int r = 0; r < m_rows; ++r) {
        // Clamped neighbours give one-sided differences at the borders. With a single row or
        // column both neighbours coincide, the cross product is zero, and the normal falls back to
        // (0, 0, 1).
        const int up = std::max(r - 1, 0), down = std::min(r + 1, m_rows - 1);
        for (int c = 0; c < m_columns; ++c) {
            const int left = r * m_columns + std::max(c - 1, 0);
            const int right = r * m_columns + std::min(c + 1, m_columns - 1);
            const int top = up * m_columns + c, bottom = down * m_columns + c;
            const double ux = worldX[right] - worldX[left], uy = worldY[right] - worldY[left],
                         uz = worldZ[right] - worldZ[left];
            const double vx = worldX[bottom] - worldX[top], vy = worldY[bottom] - worldY[top],
                         vz = worldZ[bottom] - worldZ[top];
            double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            const int i = r * m_columns + c;
            if (len > 1e-9) {
                normalX[i] = nx / len;
                normalY[i] = ny / len;
                normalZ[i] = nz / len;
            } else {
                normalX[i] = 0;
                normalY[i] = 0;
                normalZ[i] = 1;
            }
        }
    }
}

void BookFlipMesh::computeShading(const BookFlipEffects&, double width, double height)
{
    const double d = bookFlipEyeDistance(height);
    const double ex = width / 2, ey = height / 2, ez = d;
    const double tooth = bookFlipTooth(), shininess = bookFlipShininess(), sheenMax = bookFlipSheen();
    const double lx = kBookLight[0], ly = kBookLight[1], lz = kBookLight[2];
    for (int i = 0; i < m_vertexCount; ++i) {
        const double a = std::min(std::abs(normalZ[i]), 1.0);
        const double g = grain[i];
        // a is 1 where the leaf lies flat and 0 where it stands edge-on. Grain fades out with 1 -
        // a, so a flat leaf has shade exactly 1 and matches the page beneath; a = 0.5 without
        // grain gives 0.65.
        shade[i] = std::clamp((0.3 + 0.7 * a) * (1.0 + 0.34 * tooth * (1.0 - a) * g), 0.3, 1.0);
        double vx = ex - worldX[i], vy = ey - worldY[i], vz = ez - worldZ[i];
        const double vl = std::sqrt(vx * vx + vy * vy + vz * vz);
        if (vl > 1e-9)
            vx /= vl, vy /= vl, vz /= vl;
        double hx = vx + lx, hy = vy + ly, hz = vz + lz;
        const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        if (hl > 1e-9)
            hx /= hl, hy /= hl, hz /= hl;
        // The absolute value lets either face catch the light, whichever way its normal points.
        const double j = std::abs(normalX[i] * hx + normalY[i] * hy + normalZ[i] * hz);
        const double t = std::clamp(1.0 + 0.85 * tooth * g, 0.0, 2.0);
        sheen[i] = std::clamp(std::pow(j, shininess) * sheenMax * (1.0 - a) * t, 0.0, sheenMax);
    }
}

const std::vector<int32_t>& BookFlipMesh::depthOrder()
{
    if (m_triCount == 0)
        return m_order;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (int t = 0; t < m_triCount; ++t) {
        const double z = (worldZ[triIdx[3 * t]] + worldZ[triIdx[3 * t + 1]] + worldZ[triIdx[3 * t + 2]]) / 3.0;
        m_meanZ[t] = z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    // At nearly equal depths the previous order is kept, so a flat leaf does not reshuffle its
    // triangles.
    if (hi - lo < 0.001)
        return m_order;
    // Insertion sort starting from the last call's order: neighbouring frames differ little, so
    // few entries move, while a jumbled order costs quadratic time. The strict comparison leaves
    // equal depths in place.
    for (int i = 1; i < m_triCount; ++i) {
        const int32_t entry = m_order[i];
        const double z = m_meanZ[entry];
        int j = i - 1;
        while (j >= 0 && m_meanZ[m_order[j]] > z) {
            m_order[j + 1] = m_order[j];
            --j;
        }
        m_order[j + 1] = entry;
    }
    return m_order;
}

} // namespace leafcurl
