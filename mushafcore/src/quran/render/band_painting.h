#pragma once
// A picture wanted now, painted in horizontal bands on several threads at once,
// so that a page never drawn before is not rasterised on one core while the
// window waits. Qt's raster painter paints images on any thread, but a font
// engine belongs to the thread that made it, and the reader's caches (decoded
// pictures, frames, fonts made while painting) are the caller's. So a band
// thread draws the page fonts' glyphs through font engines of its own
// (ColourFont::atPixelSize), and hands anything else that touches shared state
// back to the thread that asked for the picture (BandPainting::onOwner), which
// waits for the bands doing only that.

#include <QImage>

#include <functional>
#include <vector>

class QPainter;

namespace mushafcore {

class BandPainting {
public:
    // More bands than this add hand-overs and glyphs rasterised twice (those
    // crossing a band's edge) for little gain.
    static constexpr int kMaxBands = 8;

    // The band threads a picture is painted on on this machine: one per core but
    // the caller's, at most kMaxBands, and two on two cores; 1 (on one core)
    // means the caller paints it alone.
    static int bandCount();
    // Another count in place of the machine's (tests on any machine); 0 gives it back.
    static void setBandCount(int bands);

    // Paints the image in bands of whole device rows, each on a band thread, and
    // returns when all are done. `edges` are the device rows where each band
    // after the first begins, ascending (one band more than edges; at most
    // kMaxBands). `paint` gets a painter in the image's own coordinates (its
    // pixel ratio applied), clipped to its band; it is called on several threads
    // at once. The image must not be shared. `meanwhile`, when given, runs on the
    // caller's thread once the bands have begun, before it serves what they hand
    // over; it must not touch the image. With `callerPaintsOne`, the caller's
    // thread paints the band of fewest rows itself after `meanwhile` (one band
    // more than kMaxBands then), while the bands that hand work over to it wait:
    // for pictures that hand little over.
    static void paintWithEdges(QImage& image, const std::vector<int>& edges,
                               const std::function<void(QPainter&)>& paint,
                               const std::function<void()>& meanwhile = {}, bool callerPaintsOne = false);

    // Puts into the image, from its row `top` down, the pixels `after` changed
    // from `before`, where the image still has them as `before` had them: what
    // was painted over a copy of those rows while the bands painted the image
    // itself. False, the image unchanged, when a pixel was changed in both (the
    // copy's painting must then be done over the image). The three images are of
    // one 32-bit format and width, `after` of the height of `before`.
    static bool mergeChanges(QImage& image, int top, const QImage& before, const QImage& after);

    // Runs `work` once on each of the first `bands` band threads, ahead of the
    // bands of a picture about to be painted (to make their font engines while
    // the caller lays the picture out); returns at once. The threads then stay
    // awake a few milliseconds for those bands, yielding their cores.
    static void warm(int bands, const std::function<void()>& work);

    // True on one of the band threads: font engines made on another thread must
    // not be used there.
    static bool onBandThread();
    // True while this thread paints a band (the caller's own band included).
    static bool inBand();

    // Runs `work` on the thread that asked for the picture, this band waiting for
    // it; anywhere else it simply runs. For painting that reads or fills a shared
    // cache, or uses Qt's own font engines.
    static void onOwner(const std::function<void()>& work);
};

} // namespace mushafcore
