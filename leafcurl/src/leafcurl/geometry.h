#pragma once
// One turning leaf as a grid of vertices: bent along an arc, rotated about the
// spine, lit, projected through a fixed camera and sorted back to front. Every
// buffer is allocated once, so a frame allocates nothing.

#include <array>
#include <cstdint>
#include <vector>

namespace leafcurl {

struct BookFlipEffects;

// Unit vector toward the light: up, left and in front of the book.
extern const std::array<double, 3> kBookLight;
// 1 / the light's z (0 when it is too small to divide by).
extern const double kBookInvLightZ;

// Projection × view of the book's camera, column-major.
std::array<double, 16> bookFlipMvp(double width, double height);
// The camera's distance from the page plane.
double bookFlipEyeDistance(double height);

class BookFlipMesh {
public:
    BookFlipMesh(int columns, int rows);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int vertexCount() const { return m_vertexCount; }
    int triCount() const { return m_triCount; }

    void computeWorld(int side, double width, double height, double progress, double grab);
    double maxAbsZ() const;
    void project(double width, double height);
    void computeNormals();
    void computeShading(const BookFlipEffects& effects, double width, double height);
    const std::vector<int32_t>& depthOrder();

    std::vector<double> worldX, worldY, worldZ;
    std::vector<double> normalX, normalY, normalZ;
    std::vector<double> screenX, screenY;
    std::vector<double> shade, sheen;
    std::vector<uint16_t> triIdx;
    std::vector<double> uNorm, vNorm, grain;
    std::vector<float> shadowPos;
    int fallbackCount = 0;

    const std::vector<int32_t>& order() const { return m_order; }

private:
    int m_columns;
    int m_rows;
    int m_vertexCount;
    int m_triCount;
    std::vector<double> m_meanZ;
    std::vector<int32_t> m_order;
    std::array<double, 16> m_camera {};
    bool m_hasCamera = false;
    double m_cameraWidth = -1;
    double m_cameraHeight = -1;
    double m_cameraFov;
};

} // namespace leafcurl
