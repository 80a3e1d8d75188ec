// Which frame that xwatch saw (bench/xwatch.sh) first showed the screen at rest, run by
// bench/startup_first_frame.sh, never by CTest:
//   frame_match OUTDIR [TAIL_MS] [TOLERANCE]
// OUTDIR holds what `xwatch exec` wrote with pictures on: frames.tsv (one line a batch of
// damage: tag, ms since the start, area, box, the screen's hash, new or seen, its picture)
// and the pictures of each new screen. The screen at rest is the last one. What keeps
// moving on it (a blinking cursor, a clock's seconds, a pulse) is whatever changed in
// the last TAIL_MS (default 1000) of the recording; outside that, the first frame that
// differs from the screen at rest in at most TOLERANCE pixels of the pictures (default
// 750; xwatch keeps them at a quarter of the screen's size, so about 12000 on screen:
// two alert dots in mid-pulse, never a card in another state) is the one that showed it.
// Prints one line:
//   first <ms> rest <ms> frames_before <n> distinct_before <n> moving <pixels>
// where first is the first frame of any kind, rest that frame, and the counts say how
// many batches and distinct screens came before it.

#include <QFile>
#include <QHash>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Batch {
    double ms = 0;
    QString hash;
};

QImage picture(const QString& folder, const QString& name)
{
    QImage image(folder + u'/' + name);
    return image.convertToFormat(QImage::Format_RGB32);
}

// Marks in `mask` every pixel where `a` and `b` differ.
void markChanges(const QImage& a, const QImage& b, std::vector<bool>& mask)
{
    if (a.size() != b.size())
        return;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x])
                mask[size_t(y) * size_t(a.width()) + size_t(x)] = true;
    }
}

bool sameOutside(const QImage& a, const QImage& b, const std::vector<bool>& mask, long tolerance)
{
    if (a.size() != b.size())
        return false;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x] && !mask[size_t(y) * size_t(a.width()) + size_t(x)] && ++differing > tolerance)
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_match OUTDIR [TAIL_MS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const double tailMs = argc >= 3 ? std::atof(argv[2]) : 1000;
    const long tolerance = argc >= 4 ? std::atol(argv[3]) : 750;
    QFile file(folder + QStringLiteral("/frames.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "frame_match: no frames.tsv in %s\n", argv[1]);
        return 1;
    }
    std::vector<Batch> batches;
    QHash<QString, QString> pictures; // the screen's hash: its picture's file name
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 7)
            continue;
        batches.push_back({fields[1].toDouble(), fields[4]});
        if (fields[5] == u"new" && fields[6] != u"-")
            pictures.insert(fields[4], fields[6]);
    }
    if (batches.empty()) {
        std::fprintf(stderr, "frame_match: no frame was seen\n");
        return 1;
    }
    const QString restHash = batches.back().hash;
    if (!pictures.contains(restHash)) {
        std::fprintf(stderr, "frame_match: the screen at rest has no picture (was XWATCH_NOGRAB set?)\n");
        return 1;
    }
    const QImage rest = picture(folder, pictures.value(restHash));
    std::vector<bool> moving(size_t(rest.width()) * size_t(rest.height()), false);
    const double end = batches.back().ms;
    std::optional<QImage> previous;
    for (const Batch& batch : batches) {
        if (batch.ms < end - tailMs || !pictures.contains(batch.hash))
            continue;
        QImage now = picture(folder, pictures.value(batch.hash));
        if (previous)
            markChanges(*previous, now, moving);
        previous = std::move(now);
    }
    long movingPixels = 0;
    for (const bool m : moving)
        movingPixels += m ? 1 : 0;
    QHash<QString, bool> equal;
    int distinct = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        if (!equal.contains(batch.hash)) {
            ++distinct;
            equal.insert(batch.hash, batch.hash == restHash || (pictures.contains(batch.hash)
                                                                && sameOutside(picture(folder, pictures.value(batch.hash)), rest, moving, tolerance)));
        }
        if (equal.value(batch.hash)) {
            std::printf("first %.2f rest %.2f frames_before %zu distinct_before %d moving %ld\n", batches.front().ms,
                        batch.ms, i, distinct - 1, movingPixels);
            return 0;
        }
    }
    return 1; // not reached: the last batch is the screen at rest
}
