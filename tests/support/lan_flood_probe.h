#pragma once
// Floods a LAN server on this machine from another process (Python's sockets,
// sharing no code with the server): many connections from the 127.0.0.x
// addresses given, each sending the same start of a request and then a few bytes
// now and then, held open for a while; meanwhile ordinary requests go out at
// their times from their own addresses and say how long they took. The report
// says how many connections opened, how many the server cut (while they were
// sending or by the end of the hold) and how many it answered busy. While the
// flood runs, the test's own event loop serves it and samples what this process
// holds: resident memory and open descriptors.

#include "support/lan_http_probe.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <dlfcn.h>
#include <unistd.h>

namespace zorva::test {

inline constexpr const char* kLanFloodProbe = R"PY(
import http.client, json, resource, select, socket, sys, time
spec = json.load(sys.stdin)
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
host, port, flood = spec["host"], spec["port"], spec["flood"]
payloads = [start.encode() + b"x" * flood.get("bodyBytes", 0) for start in flood.get("sends") or [flood["send"]]]
pending = []
for i in range(flood["count"]):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setblocking(False)
    s.bind((flood["from"][i % len(flood["from"])], 0))
    s.connect_ex((host, port))
    pending.append(s)
deadline = time.monotonic() + 3
opened = []
while pending and time.monotonic() < deadline:
    poller = select.poll()
    byfd = {s.fileno(): s for s in pending}
    for fd in byfd:
        poller.register(fd, select.POLLOUT)
    for fd, _ in poller.poll(200):
        s = byfd[fd]
        pending.remove(s)
        if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0:
            opened.append(s)
        else:
            s.close()
for s in pending:
    s.close()
alive = []
cut_sending = 0
for i, s in enumerate(opened):
    try:
        s.settimeout(5)
        s.sendall(payloads[i % len(payloads)])
        s.setblocking(False)
        alive.append(s)
    except OSError:
        cut_sending += 1
        s.close()
started = time.monotonic()
answers = []
requests = sorted(spec.get("requests", []), key=lambda r: r["atMs"])
hold = flood["holdMs"] / 1000.0
every = flood.get("trickleEveryMs", 0) / 1000.0
next_trickle = started + every if every else None
cut = set()
def trickle():
    for s in alive:
        if s in cut:
            continue
        try:
            s.send(b"x")
        except BlockingIOError:
            pass
        except OSError:
            cut.add(s)
while True:
    now = time.monotonic()
    if requests and now - started >= requests[0]["atMs"] / 1000.0:
        r = requests.pop(0)
        asked = time.monotonic()
        try:
            c = http.client.HTTPConnection(host, port, timeout=3, source_address=(r.get("from", "127.0.0.1"), 0))
            body = r.get("body")
            c.request(r["method"], r["path"], body=body.encode() if body is not None else None,
                      headers=r.get("headers", {}))
            resp = c.getresponse()
            data = resp.read()
            answers.append({"status": resp.status, "text": data.decode("utf-8", "replace")[:4096],
                            "seconds": time.monotonic() - asked})
            c.close()
        except Exception as error:
            answers.append({"error": repr(error), "seconds": time.monotonic() - asked})
        continue
    if now - started >= hold and not requests:
        break
    if next_trickle is not None and now >= next_trickle:
        trickle()
        next_trickle = now + every
    time.sleep(0.01)
busy = 0
for s in alive:
    if s in cut:
        continue
    try:
        first = s.recv(4096)
        if first == b"":
            cut.add(s)
        elif first.startswith(b"HTTP/1.1 503 "):
            busy += 1
    except BlockingIOError:
        pass
    except OSError:
        cut.add(s)
for s in alive:
    s.close()
print(json.dumps({"opened": len(opened), "cut": len(cut) + cut_sending, "busy": busy, "answers": answers}))
)PY";

struct LanFlood {
    QStringList from;
    int count = 0;
    // The start of a request each connection sends at once, then `bodyBytes` more;
    // with `sends`, connection i sends sends[i % size] instead.
    QString send;
    QStringList sends;
    qint64 bodyBytes = 0;
    // One more byte on each connection this often; never when 0.
    int trickleEveryMs = 0;
    int holdMs = 1000;
};

struct LanFloodRequest {
    int atMs = 0;
    LanProbeRequest request;
};

// What this process holds and its open descriptors, sampled while a flood runs. What it
// holds is its resident memory; under AddressSanitizer, whose quarantine keeps freed
// blocks resident and whose shadow grows with the heap, it is the bytes the allocator
// has handed out and not had back.
struct LanFloodSample {
    qint64 heldBytes = 0;
    int descriptors = 0;
};

inline qint64 lanFloodHeldBytes()
{
    using Allocated = size_t (*)();
    static const auto allocated = reinterpret_cast<Allocated>(dlsym(RTLD_DEFAULT, "__sanitizer_get_current_allocated_bytes"));
    if (allocated)
        return qint64(allocated());
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

inline LanFloodSample lanFloodSample()
{
    LanFloodSample sample;
    sample.heldBytes = lanFloodHeldBytes();
    sample.descriptors =
        int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
    return sample;
}

struct LanFloodResult {
    Json report;
    // The most this process held while the flood ran.
    LanFloodSample peak;
};

inline QCoro::Task<Json> lanFloodTask(quint16 port, LanFlood flood, QList<LanFloodRequest> requests)
{
    Json from = Json::array();
    for (const QString& address : flood.from)
        from.push_back(toStd(address));
    Json sends = Json::array();
    for (const QString& start : flood.sends)
        sends.push_back(toStd(start));
    Json spec = {{"host", "127.0.0.1"},
                 {"port", port},
                 {"flood",
                  {{"from", from},
                   {"count", flood.count},
                   {"send", toStd(flood.send)},
                   {"sends", sends},
                   {"bodyBytes", flood.bodyBytes},
                   {"trickleEveryMs", flood.trickleEveryMs},
                   {"holdMs", flood.holdMs}}},
                 {"requests", Json::array()}};
    for (const LanFloodRequest& timed : requests) {
        Json one = {{"atMs", timed.atMs},
                    {"method", toStd(timed.request.method)},
                    {"path", toStd(timed.request.path)},
                    {"headers", timed.request.headers.is_null() ? Json::object() : timed.request.headers},
                    {"from", toStd(timed.request.from)}};
        if (timed.request.body)
            one["body"] = toStd(*timed.request.body);
        spec["requests"].push_back(one);
    }
    co_return co_await lanPythonTask(kLanFloodProbe, jsonBytes(spec));
}

// Runs the flood while this thread's event loop serves it, sampling as it goes.
inline LanFloodResult lanFlood(quint16 port, LanFlood flood, QList<LanFloodRequest> requests = {})
{
    LanFloodResult result;
    QTimer sampler;
    sampler.setInterval(50);
    QObject::connect(&sampler, &QTimer::timeout, [&result] {
        const LanFloodSample now = lanFloodSample();
        result.peak.heldBytes = std::max(result.peak.heldBytes, now.heldBytes);
        result.peak.descriptors = std::max(result.peak.descriptors, now.descriptors);
    });
    sampler.start();
    result.report = wait(lanFloodTask(port, std::move(flood), std::move(requests)), 150'000);
    return result;
}

// `count` addresses 127.0.<block>.1 on.
inline QStringList lanFloodAddresses(int block, int count)
{
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses << QStringLiteral("127.0.%1.%2").arg(block).arg(i + 1);
    return addresses;
}

} // namespace zorva::test
