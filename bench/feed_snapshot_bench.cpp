// Reading a published snapshot at the most a feed may weigh (12 MiB) as the feed
// client reads every fresh and kept copy: the strict UTF-8 decode, the JSON parse
// and the envelope check of a courses-board feed of many small items
// (build/bench/feed_snapshot_bench).
//
// The items are placeholders: neutral words in Arabic and English.

#include "content/feeds/feed_client.h"
#include "content/feeds/feed_snapshot.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace zorva;

QByteArray benchSnapshot(const char* feed, qint64 size)
{
    QByteArray body = QByteArray(R"({"version":1,"feed":")") + feed + R"(","generatedAt":"2026-03-01T09:00:00Z","items":[)";
    int index = 0;
    const QByteArray tail = "]}";
    while (true) {
        QByteArray item = R"({"id":"item-)" + QByteArray::number(index) +
                          R"(","kind":"course","title":"عنوان تجريبي للدرس رقم )" + QByteArray::number(index) +
                          R"(","url":"https://example.org/c/)" + QByteArray::number(index) +
                          R"(","presenter":"Placeholder name","startsAt":"2026-03-0)" + QByteArray::number(1 + index % 9) +
                          R"(T18:30:00+03:00","picture":"0123456789abcdef0123456789abcdef","pictureAspect":1.5})";
        if (index > 0)
            item.prepend(',');
        if (body.size() + item.size() + tail.size() > size)
            break;
        body += item;
        ++index;
    }
    body += tail;
    return body;
}

void BM_ParseTwelveMebibyteSnapshot(benchmark::State& state)
{
    const QByteArray body = benchSnapshot("manabir", HttpFeedClient::kMaxSnapshotBytes);
    for (auto _ : state) {
        FeedSnapshot snapshot = parseFeedSnapshot(FeedName::manabir, body);
        benchmark::DoNotOptimize(snapshot.items.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_ParseTwelveMebibyteSnapshot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
