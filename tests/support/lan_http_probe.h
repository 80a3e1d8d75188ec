#pragma once
// Talks to a LAN server on this machine through Python's http.client, a client
// that shares no code with the server: each request on a connection of its own,
// from the source address the request names. A "stall" request opens a connection,
// sends the start of a request and reports whether the server cut it. Each answer
// says how long it took, in seconds.

#include "support/wait.h"
#include "utils/json.h"

#include <QProcess>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

namespace zorva::test {

inline constexpr const char* kLanHttpProbe = R"PY(
import hashlib, http.client, json, socket, sys, time
spec = json.load(sys.stdin)
out = []
for r in spec["requests"]:
    source = (r.get("from", "127.0.0.1"), 0)
    if r["method"] == "STALL":
        s = socket.create_connection((spec["host"], spec["port"]), timeout=20, source_address=source)
        s.sendall(r.get("body", "GET /manifest?code=").encode())
        try:
            cut = s.recv(1) == b""
        except (ConnectionResetError, socket.timeout):
            cut = True
        out.append({"cut": cut})
        s.close()
        continue
    started = time.monotonic()
    c = http.client.HTTPConnection(spec["host"], spec["port"], timeout=20, source_address=source)
    body = r.get("body")
    c.request(r["method"], r["path"], body=body.encode() if body is not None else None, headers=r.get("headers", {}))
    resp = c.getresponse()
    data = resp.read()
    out.append({"status": resp.status, "headers": {k.lower(): v for k, v in resp.getheaders()},
                "length": len(data), "sha256": hashlib.sha256(data).hexdigest(),
                "text": data.decode("utf-8", "replace") if len(data) <= 65536 else "",
                "seconds": time.monotonic() - started})
    c.close()
print(json.dumps(out))
)PY";

struct LanProbeRequest {
    LanProbeRequest(QString method_, QString path_, Json headers_ = Json::object(),
                    std::optional<QString> body_ = std::nullopt, QString from_ = QStringLiteral("127.0.0.1"))
        : method(std::move(method_)), path(std::move(path_)), headers(std::move(headers_)), body(std::move(body_)),
          from(std::move(from_))
    {
    }
    QString method;
    QString path;
    Json headers = Json::object();
    std::optional<QString> body;
    QString from = QStringLiteral("127.0.0.1");
};

// `perAddress` wrong codes from each of `addresses` addresses 127.0.<block>.1 on:
// enough spread guessing to start a server-wide wait.
inline QList<LanProbeRequest> lanWrongCodeGuesses(const QString& path, const QString& wrongCode, int addresses,
                                                  int perAddress, int block)
{
    QList<LanProbeRequest> guesses;
    const QChar join = path.contains(u'?') ? u'&' : u'?';
    for (int address = 0; address < addresses; ++address)
        for (int i = 0; i < perAddress; ++i)
            guesses.append({QStringLiteral("GET"), path + join + QStringLiteral("code=") + wrongCode, Json::object(),
                            std::nullopt, QStringLiteral("127.0.%1.%2").arg(block).arg(address + 1)});
    return guesses;
}

// Runs a Python script with `input` on its standard input and reads its output
// as JSON. The script runs on a worker thread, blocking there, while this
// thread's event loop serves its requests. (Awaiting QProcess's own signals
// through QCoro leaves a queued call to a finished awaiter behind, which crashes
// a later event loop.)
inline QCoro::Task<Json> lanPythonTask(const char* script, QByteArray input)
{
    struct ProbeRun {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    QFuture<ProbeRun> running = QtConcurrent::run([script, input] {
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
        ProbeRun run;
        if (!python.waitForStarted(30'000))
            return run;
        python.write(input);
        python.closeWriteChannel();
        python.waitForFinished(120'000);
        run.exitCode = python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
        run.out = python.readAllStandardOutput();
        run.err = python.readAllStandardError();
        return run;
    });
    const ProbeRun run = co_await running;
    if (run.exitCode != 0)
        throw std::runtime_error("probe failed: " + run.err.toStdString());
    co_return parseJson(run.out.trimmed());
}

inline QCoro::Task<Json> lanProbeTask(quint16 port, QList<LanProbeRequest> requests)
{
    Json spec = {{"host", "127.0.0.1"}, {"port", port}, {"requests", Json::array()}};
    for (const LanProbeRequest& request : requests) {
        Json one = {{"method", toStd(request.method)}, {"path", toStd(request.path)}, {"headers", request.headers.is_null() ? Json::object() : request.headers},
                    {"from", toStd(request.from)}};
        if (request.body)
            one["body"] = toStd(*request.body);
        spec["requests"].push_back(one);
    }
    co_return co_await lanPythonTask(kLanHttpProbe, jsonBytes(spec));
}

// Runs the requests while the test's event loop serves them; one result each.
inline Json lanProbe(quint16 port, QList<LanProbeRequest> requests)
{
    return wait(lanProbeTask(port, std::move(requests)), 90'000);
}

} // namespace zorva::test
