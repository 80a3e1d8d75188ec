#!/usr/bin/env python3
"""Reference numbers for the leaf mesh, written from the formulas alone
(plain math, no numpy): bend, turn, camera, normals, shade and sheen.
Prints C++ rows {progress, grab, side, vertex, x, y, z, sx, sy, shade, sheen}
for a 7 x 5 mesh of a 900 x 1300 book. Run: python3 mesh_reference.py"""
import math

COLS, ROWS, W, H = 7, 5, 900.0, 1300.0
AMAX, TILT, TOOTH, SHIN, SHEEN = 1.32, 0.3, 0.55, 26.0, 0.18


def smooth(x):
    t = min(max(x, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def bump(x):
    return math.sin(math.pi * min(max(x, 0.0), 1.0)) ** 2


def grain(u, v):
    tau = 2 * math.pi
    s = (0.55 * math.sin(tau * (1.3 * u + 0.13)) * math.cos(tau * (1.1 * v + 0.27))
         + 0.34 * math.sin(tau * (2.3 * u + 0.61)) * math.cos(tau * (1.9 * v + 0.05))
         + 0.21 * math.sin(tau * (3.7 * u + 0.2)) * math.cos(tau * (3.1 * v + 0.74))
         + 0.3 * math.sin(tau * (4.3 * v + 0.4) + 0.6 * math.sin(4.39822971502571 * u))
         + 0.16 * math.sin(tau * (4.9 * u + 0.33)) * math.cos(tau * (5.3 * v + 0.51)))
    return min(max(s / 1.56, -1.0), 1.0)


def world(side, p, g):
    b, s, half = bump(p), smooth(p), W / 2
    k = AMAX * b
    pts = []
    for r in range(ROWS):
        v = r / (ROWS - 1)
        th = min(max(math.pi * s + TILT * b * (v - g), 0.0), math.pi)
        for c in range(COLS):
            u = c / (COLS - 1)
            if k >= 1e-4:
                R = half / k
                X, Z = R * math.sin(k * u), R * (1 - math.cos(k * u))
            else:
                X, Z = u * half, 0.0
            pts.append((half + side * (X * math.cos(th) - Z * math.sin(th)), v * H,
                        X * math.sin(th) + Z * math.cos(th)))
    return pts


def screen(p):
    # The pinhole form of the camera: the page plane maps to itself.
    d = H / (2 * math.tan(0.31))
    x, y, z = p
    return (W / 2 + (x - W / 2) * d / (d - z), H / 2 + (y - H / 2) * d / (d - z))


def normals(pts):
    out = []
    for r in range(ROWS):
        for c in range(COLS):
            P = lambda rr, cc: pts[rr * COLS + cc]
            L, R = P(r, max(c - 1, 0)), P(r, min(c + 1, COLS - 1))
            U, D = P(max(r - 1, 0), c), P(min(r + 1, ROWS - 1), c)
            tu = [R[i] - L[i] for i in range(3)]
            tv = [D[i] - U[i] for i in range(3)]
            n = (tu[1] * tv[2] - tu[2] * tv[1], tu[2] * tv[0] - tu[0] * tv[2], tu[0] * tv[1] - tu[1] * tv[0])
            ln = math.sqrt(sum(a * a for a in n))
            out.append(tuple(a / ln for a in n) if ln > 1e-9 else (0.0, 0.0, 1.0))
    return out


def shading(pts, ns):
    d = H / (2 * math.tan(0.31))
    eye = (W / 2, H / 2, d)
    l = (-0.2, -0.75, 0.9)
    ll = math.sqrt(sum(a * a for a in l))
    l = tuple(a / ll for a in l)
    res = []
    for i, (P, N) in enumerate(zip(pts, ns)):
        u, v = (i % COLS) / (COLS - 1), (i // COLS) / (ROWS - 1)
        gr = grain(u, v)
        a = min(abs(N[2]), 1.0)
        shade = min(max((0.3 + 0.7 * a) * (1 + 0.34 * TOOTH * (1 - a) * gr), 0.3), 1.0)
        V = [eye[k] - P[k] for k in range(3)]
        vl = math.sqrt(sum(x * x for x in V))
        V = [x / vl for x in V]
        Hv = [V[k] + l[k] for k in range(3)]
        hl = math.sqrt(sum(x * x for x in Hv))
        Hv = [x / hl for x in Hv]
        J = abs(sum(N[k] * Hv[k] for k in range(3)))
        T = min(max(1 + 0.85 * TOOTH * gr, 0.0), 2.0)
        sheen = min(max(J ** SHIN * SHEEN * (1 - a) * T, 0.0), SHEEN)
        res.append((shade, sheen))
    return res


CASES = [(0.0, 0.5, 1), (0.5, 0.5, 1), (0.5, 0.3, -1), (1.0, 0.7, 1), (0.25, 0.8, 1)]
PICK = [0, 3, 6, 17, 20, 28, 31, 34]
for p, g, side in CASES:
    pts = world(side, p, g)
    ns = normals(pts)
    sh = shading(pts, ns)
    for i in PICK:
        sx, sy = screen(pts[i])
        print("    { %r, %r, %d, %d, %.10f, %.10f, %.10f, %.10f, %.10f, %.10f, %.10f }," % (
            p, g, side, i, pts[i][0], pts[i][1], pts[i][2], sx, sy, sh[i][0], sh[i][1]))
