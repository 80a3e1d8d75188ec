#include "features/tasmee/tasmee_recorder.h"

#include "base/async.h"

namespace zorva {

namespace {

QCoro::Task<> tasmeeReleaseOwned(std::unique_ptr<TasmeeRecorder> recorder)
{
    QCoro::Task<> releasing = recorder->dispose();
    co_await std::move(releasing);
}

} // namespace

void releaseTasmeeRecorder(std::unique_ptr<TasmeeRecorder> recorder)
{
    if (!recorder)
        return;
    recorder->setParent(nullptr);
    fireAndForget(tasmeeReleaseOwned(std::move(recorder)), QStringLiteral("[tasmee] release recorder"));
}

} // namespace zorva
