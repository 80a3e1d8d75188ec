#pragma once
// The page-curl engine's design constants, each clamped to the range inside
// which the leaf still looks like paper, and the small shaping curves.

namespace leafcurl {

double bookFlipAmax();
double bookFlipTilt();
double bookFlipTooth();
double bookFlipShininess();
double bookFlipSheen();
double bookFlipCoat();
double bookFlipUmbra();
double bookFlipEdgeWidth();

double bookSmoothstep01(double x);
double bookBumpC1(double x);
double bookFlipCastFade(double lift);
double bookFlipGrainAt(double u, double v);

} // namespace leafcurl
