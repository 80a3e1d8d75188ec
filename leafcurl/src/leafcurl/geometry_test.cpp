/*
 * Checks the leaf's geometry against a table of reference values and against properties that can
 * be worked out by hand: flat ends, row tilt, projection of the page plane, degenerate grids and
 * depth order. The tests drive the mesh through its public steps in the order the renderer uses,
 * calling only those whose results they read. The last test covers the shaping curves and grain
 * that feed those steps.
 */
#include "leafcurl/geometry.h"
#include "leafcurl/scene.h"
#include "leafcurl/tunables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace leafcurl {
namespace {

// One vertex at one moment of a turn. vertex counts along the rows, so in the 7-column mesh 17 is
// row 2, column 3, the middle of the leaf, and 34 is the last corner.
struct MeshReferenceRow {
    double progress, grab;
    int side, vertex;
    double x, y, z, screenX, screenY, shade, sheen;
};

// From leafcurl/testdata/mesh_reference.py (a 7 x 5 mesh of a 900 x 1300 book).
const MeshReferenceRow kMeshReference[] = {
    { 0.0, 0.5, 1, 0, 450.0000000000, 0.0000000000, 0.0000000000, 450.0000000000, 0.0000000000, 1.0000000000, 0.0000000000 },
    { 0.0, 0.5, 1, 3, 675.0000000000, 0.0000000000, 0.0000000000, 675.0000000000, 0.0000000000, 1.0000000000, 0.0000000000 },
    { 0.0, 0.5, 1, 6, 900.0000000000, 0.0000000000, 0.0000000000, 900.0000000000, 0.0000000000, 1.0000000000, 0.0000000000 },
    { 0.0, 0.5, 1, 17, 675.0000000000, 650.0000000000, 0.0000000000, 675.0000000000, 650.0000000000, 1.0000000000, 0.0000000000 },
    { 0.0, 0.5, 1, 20, 900.0000000000, 650.0000000000, 0.0000000000, 900.0000000000, 650.0000000000, 1.0000000000, 0.0000000000 },
    { 0.0, 0.5, 1, 28, 450.0000000000, 1300.0000000000, 0.0000000000, 450.0000000000, 1300.0000000000, 1.0000000000, 0.0000000000 },
    { 0.0, 0.5, 1, 31, 675.0000000000, 1300.0000000000, 0.0000000000, 675.0000000000, 1300.0000000000, 1.0000000000, 0.0000000000 },
    { 0.0, 0.5, 1, 34, 900.0000000000, 1300.0000000000, 0.0000000000, 900.0000000000, 1300.0000000000, 1.0000000000, 0.0000000000 },
    { 0.5, 0.5, 1, 0, 450.0000000000, 0.0000000000, 0.0000000000, 450.0000000000, 0.0000000000, 0.3192166971, 0.0000000000 },
    { 0.5, 0.5, 1, 3, 410.4454874010, 0.0000000000, 217.3688793261, 405.6999860200, -77.9829075120, 0.6389739226, 0.0000000000 },
    { 0.5, 0.5, 1, 6, 245.9252067178, 0.0000000000, 364.8370671170, 201.1902244145, -142.4856937474, 0.9074525733, 0.0001754808 },
    { 0.5, 0.5, 1, 17, 378.4064425559, 650.0000000000, 209.0171086273, 370.1850168498, 650.0000000000, 0.6987277375, 0.0000000010 },
    { 0.5, 0.5, 1, 20, 193.6961766997, 650.0000000000, 330.2437841312, 143.8749528637, 650.0000000000, 0.9535751013, 0.0001596397 },
    { 0.5, 0.5, 1, 28, 450.0000000000, 1300.0000000000, 0.0000000000, 450.0000000000, 1300.0000000000, 0.4540005193, 0.0000000000 },
    { 0.5, 0.5, 1, 31, 347.9752346644, 1300.0000000000, 195.9712642829, 337.0686774157, 1369.4856997548, 0.7991683928, 0.0000000154 },
    { 0.5, 0.5, 1, 34, 147.2231779946, 1300.0000000000, 288.2339377173, 97.0947468934, 1407.6155037231, 0.9807292801, 0.0000123441 },
    { 0.5, 0.3, -1, 0, 450.0000000000, 0.0000000000, 0.0000000000, 450.0000000000, 0.0000000000, 0.3054226959, 0.0000000000 },
    { 0.5, 0.3, -1, 3, 502.5176447215, 0.0000000000, 214.6058856586, 508.7288198852, -76.8744272104, 0.6750662488, 0.0000002557 },
    { 0.5, 0.3, -1, 6, 675.5846610980, 0.0000000000, 351.9434151579, 722.9204734334, -136.3934846822, 0.9270103347, 0.0029819947 },
    { 0.5, 0.3, -1, 17, 533.9982309526, 650.0000000000, 204.3479541450, 543.4045378574, 650.0000000000, 0.7334781516, 0.0000024375 },
    { 0.5, 0.3, -1, 20, 725.6453552173, 650.0000000000, 314.2805195089, 776.1616146976, 650.0000000000, 0.9669346759, 0.0006744160 },
    { 0.5, 0.3, -1, 28, 450.0000000000, 1300.0000000000, 0.0000000000, 450.0000000000, 1300.0000000000, 0.4942413655, 0.0000000000 },
    { 0.5, 0.3, -1, 31, 563.5923980060, 1300.0000000000, 189.5008081293, 575.2933132860, 1366.9551401816, 0.8280004265, 0.0000054092 },
    { 0.5, 0.3, -1, 34, 769.5156489145, 1300.0000000000, 269.5595609405, 818.4630396201, 1399.5751039635, 0.9889218266, 0.0000155833 },
    { 1.0, 0.7, 1, 0, 450.0000000000, 0.0000000000, 0.0000000000, 450.0000000000, 0.0000000000, 1.0000000000, 0.0000000000 },
    { 1.0, 0.7, 1, 3, 225.0000000000, 0.0000000000, 0.0000000000, 225.0000000000, 0.0000000000, 1.0000000000, 0.0000000000 },
    { 1.0, 0.7, 1, 6, 0.0000000000, 0.0000000000, 0.0000000000, 0.0000000000, 0.0000000000, 1.0000000000, 0.0000000000 },
    { 1.0, 0.7, 1, 17, 225.0000000000, 650.0000000000, 0.0000000000, 225.0000000000, 650.0000000000, 1.0000000000, 0.0000000000 },
    { 1.0, 0.7, 1, 20, 0.0000000000, 650.0000000000, 0.0000000000, 0.0000000000, 650.0000000000, 1.0000000000, 0.0000000000 },
    { 1.0, 0.7, 1, 28, 450.0000000000, 1300.0000000000, 0.0000000000, 450.0000000000, 1300.0000000000, 1.0000000000, 0.0000000000 },
    { 1.0, 0.7, 1, 31, 225.0000000000, 1300.0000000000, 0.0000000000, 225.0000000000, 1300.0000000000, 1.0000000000, 0.0000000000 },
    { 1.0, 0.7, 1, 34, 0.0000000000, 1300.0000000000, 0.0000000000, 0.0000000000, 1300.0000000000, 1.0000000000, 0.0000000000 },
    { 0.25, 0.8, 1, 0, 450.0000000000, 0.0000000000, 0.0000000000, 450.0000000000, 0.0000000000, 0.9351408411, 0.0022774085 },
    { 0.25, 0.8, 1, 3, 642.5834932705, 0.0000000000, 114.3627592661, 654.0856131666, -38.8214888279, 0.8334154453, 0.0005161376 },
    { 0.25, 0.8, 1, 6, 787.7171777209, 0.0000000000, 284.9601104329, 842.8915843676, -106.1934858108, 0.6891408555, 0.0000120812 },
    { 0.25, 0.8, 1, 17, 633.4729379676, 650.0000000000, 128.4714895250, 645.8741690783, 650.0000000000, 0.7752156254, 0.0000447998 },
    { 0.25, 0.8, 1, 20, 765.4158156485, 650.0000000000, 309.4640849993, 822.1753361393, 650.0000000000, 0.6516273612, 0.0000007054 },
    { 0.25, 0.8, 1, 28, 450.0000000000, 1300.0000000000, 0.0000000000, 450.0000000000, 1300.0000000000, 0.8766868347, 0.0000368749 },
    { 0.25, 0.8, 1, 31, 623.3308310645, 1300.0000000000, 141.8579063349, 636.3590454885, 1348.8565093905, 0.7529300033, 0.0000024359 },
    { 0.25, 0.8, 1, 34, 741.3410711200, 1300.0000000000, 332.2281399044, 798.3798653445, 1427.2570877267, 0.5790939012, 0.0000000092 },
};

// Runs the whole chain afresh for each table row, so a failure in a later quantity with correct
// world positions points to projection, normals or shading.
TEST(BookFlipMeshGeometry, MatchesTheIndependentReference)
{
    // One mesh serves the whole table, so this also shows that nothing left over from an earlier
    // pose leaks into the next. The size stays the same, so the camera is built once and then
    // reused.
    BookFlipMesh mesh(7, 5);
    const BookFlipEffects effects;
    for (const auto& row : kMeshReference) {
        mesh.computeWorld(row.side, 900, 1300, row.progress, row.grab);
        mesh.project(900, 1300);
        mesh.computeNormals();
        mesh.computeShading(effects, 900, 1300);
        const int i = row.vertex;
        SCOPED_TRACE(::testing::Message() << "p " << row.progress << " grab " << row.grab << " side " << row.side
                                        << " vertex " << i);
        EXPECT_NEAR(mesh.worldX[i], row.x, 1e-6);
        EXPECT_NEAR(mesh.worldY[i], row.y, 1e-6);
        EXPECT_NEAR(mesh.worldZ[i], row.z, 1e-6);
        // Screen positions get ten times the tolerance of world positions.
        EXPECT_NEAR(mesh.screenX[i], row.screenX, 1e-5);
        EXPECT_NEAR(mesh.screenY[i], row.screenY, 1e-5);
        EXPECT_NEAR(mesh.shade[i], row.shade, 1e-7);
        EXPECT_NEAR(mesh.sheen[i], row.sheen, 1e-7);
        // A vertex that fell back would carry its world position, so the count has to be zero for
        // the screen columns to test the projection.
        EXPECT_EQ(mesh.fallbackCount, 0);
    }
}

// At progress 0 the leaf lies on its own half and at 1 on the opposite one, whatever the grip.
// With width 1000 and side 1 the free edge goes from x = 1000 to x = 0.
TEST(BookFlipMeshGeometry, FlatAtTheEndsOfATurn)
{
    BookFlipMesh mesh(42, 30);
    for (int side : { 1, -1 }) {
        for (double grab : { 0.0, 0.5, 1.0 }) {
            mesh.computeWorld(side, 1000, 700, 0.0, grab);
            // Exact equality works here because the sine of a zero angle is exactly 0. At progress
            // 1 the angle is a rounded π whose sine is not quite 0, so that end is compared with a
            // tolerance.
            EXPECT_EQ(mesh.maxAbsZ(), 0.0);
            for (int i = 0; i < mesh.vertexCount(); ++i)
                ASSERT_NEAR(mesh.worldX[i], 500 + side * mesh.uNorm[i] * 500, 1e-9);
            // The order is still the one the constructor made: depthOrder() is called on this mesh
            // only while the leaf is flat, where it returns early. Calling it on a bent leaf first
            // would break the check, since the sorted order persists.
            const auto before = mesh.depthOrder();
            for (size_t t = 0; t < before.size(); ++t)
                ASSERT_EQ(before[t], int(t));
            mesh.computeWorld(side, 1000, 700, 1.0, grab);
            for (int i = 0; i < mesh.vertexCount(); ++i) {
                ASSERT_NEAR(mesh.worldX[i], 500 - side * mesh.uNorm[i] * 500, 1e-9);
                ASSERT_NEAR(mesh.worldZ[i], 0.0, 1e-9);
            }
        }
    }
}

// Separates the tilt from the bend. Row 1 sits at v = 0.5, level with the grip, and shows the bend
// alone; rows 0 and 2 are half a page away and differ from it by the same angle in opposite
// directions.
TEST(BookFlipMeshGeometry, MidTurnRowsLeanFromTheGrip)
{
    BookFlipMesh mesh(3, 3);
    mesh.computeWorld(1, 1000, 800, 0.5, 0.5);
    // The first column sits on the spine; the second is half way along the arc of
    // bend 1.32, so its angle from the page plane is the row's θ plus 0.33.
    const auto angleOf = [&](int row) {
        const int i = row * 3 + 1;
        // Measured from the spine at x = 500. A chord to a point on an arc makes half the angle
        // the arc has turned there, so u = 0.5 adds 1.32 · 0.5 / 2 = 0.33 to the row's rotation.
        return std::atan2(mesh.worldZ[i], mesh.worldX[i] - 500);
    };
    EXPECT_NEAR(angleOf(1), std::numbers::pi / 2 + 0.33, 1e-9);
    // The offset 0.15 is the full tilt of 0.3 times v - g = 0.5, at the peak of the bump.
    EXPECT_NEAR(angleOf(2), std::numbers::pi / 2 + 0.15 + 0.33, 1e-9);
    EXPECT_NEAR(angleOf(0), std::numbers::pi / 2 - 0.15 + 0.33, 1e-9);
}

// Covers both ends of project(): a size it rejects, and a size where the result is known exactly.
TEST(BookFlipMeshGeometry, ProjectionFallsBackWithoutAWidth)
{
    BookFlipMesh mesh(42, 30);
    mesh.computeWorld(1, 800, 600, 0.4, 0.5);
    // A zero width would make the aspect ratio zero, so project() returns before building a camera
    // and writes zeros in place of the world positions.
    mesh.project(0, 600);
    EXPECT_EQ(mesh.fallbackCount, mesh.vertexCount());
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        ASSERT_EQ(mesh.screenX[i], 0.0);
        ASSERT_EQ(mesh.screenY[i], 0.0);
    }
    // A point on the page plane projects to itself for any book size.
    mesh.computeWorld(1, 333, 777, 0.0, 0.5);
    // The first valid size this mesh sees, so the camera is built here. At z = 0 the eye distance
    // cancels against the field of view, which leaves x and y unchanged.
    mesh.project(333, 777);
    EXPECT_EQ(mesh.fallbackCount, 0);
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        ASSERT_NEAR(mesh.screenX[i], mesh.worldX[i], 1e-9);
        ASSERT_NEAR(mesh.screenY[i], mesh.worldY[i], 1e-9);
    }
}

// Grids too thin to hold a triangle still have to pass through each step with finite numbers,
// since cells and neighbour differences vanish in them.
TEST(BookFlipMeshGeometry, OneColumnOrRowDividesByNothing)
{
    for (auto [cols, rows] : { std::pair { 1, 5 }, std::pair { 5, 1 }, std::pair { 1, 1 } }) {
        BookFlipMesh mesh(cols, rows);
        EXPECT_EQ(mesh.triCount(), 0);
        mesh.computeWorld(1, 800, 600, 0.5, 0.5);
        mesh.project(800, 600);
        // Here the neighbours along the single row or column coincide, so this relies on the (0,
        // 0, 1) fallback; without it the shade would come from 0 / 0.
        mesh.computeNormals();
        mesh.computeShading(BookFlipEffects {}, 800, 600);
        for (int i = 0; i < mesh.vertexCount(); ++i) {
            EXPECT_TRUE(std::isfinite(mesh.worldX[i]) && std::isfinite(mesh.shade[i]));
            // Checks the coordinate along the dimension of size 1, where the usual c / (columns -
            // 1) would divide by zero.
            EXPECT_EQ(cols == 1 ? mesh.uNorm[i] : mesh.vNorm[i], 0.0);
        }
    }
}

// The leaf is drawn without a depth buffer, so a nearer triangle has to come later in the list to
// cover a farther one. Smaller z is farther from the eye.
TEST(BookFlipMeshGeometry, DepthOrderPutsTheFarthestFirst)
{
    BookFlipMesh mesh(42, 30);
    mesh.computeWorld(1, 1000, 700, 0.35, 0.6);
    // A reference to the mesh's own list, so it holds this pose only until the next depthOrder()
    // call.
    const auto& order = mesh.depthOrder();
    const auto meanZ = [&](int t) {
        // The sum is left undivided, which does not change the order. Sums that differ in the last
        // bit can share one rounded mean inside the mesh, which the 1e-9 below allows for.
        return mesh.worldZ[mesh.triIdx[3 * t]] + mesh.worldZ[mesh.triIdx[3 * t + 1]] + mesh.worldZ[mesh.triIdx[3 * t + 2]];
    };
    for (size_t k = 1; k < order.size(); ++k)
        ASSERT_LE(meanZ(order[k - 1]), meanZ(order[k]) + 1e-9);
}

// Pins down the helpers that computeWorld and computeShading build on, so a change in them shows
// up here and not only as a shifted reference table.
TEST(BookFlipTunables, ShapingCurvesAndGrain)
{
    EXPECT_EQ(bookFlipCoat(), 0.0);
    // 0.25² · (3 - 2 · 0.25) = 0.0625 · 2.5 = 0.15625.
    EXPECT_DOUBLE_EQ(bookSmoothstep01(0.25), 0.15625);
    EXPECT_DOUBLE_EQ(bookBumpC1(0.5), 1.0);
    // The bump may miss zero by rounding; anything this small leaves the bend far below the 1e-4
    // at which computeWorld starts to curve the leaf.
    EXPECT_NEAR(bookBumpC1(1.0), 0.0, 1e-30);
    // -0.2 and 0.9 divided by the vector's length, the square root of 1.4125.
    EXPECT_NEAR(kBookLight[0], -0.1682812647646685, 1e-15);
    EXPECT_NEAR(kBookLight[2], 0.7572656914410082, 1e-15);
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            // Samples 41 × 41 points including the page's borders. computeShading scales its grain
            // terms on the basis of this range.
            const double g = bookFlipGrainAt(i / 40.0, j / 40.0);
            ASSERT_GE(g, -1.0);
            ASSERT_LE(g, 1.0);
        }
}

} // namespace
} // namespace leafcurl
