// Writing, reading and displaying macros of 1,000 and 100,000 entries; the
// cost per entry must not grow with the length of the macro.
#include "keys/u_key_service.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

TKeyList EditorLikeMacro(const TKeyService& service, qsizetype count) {
    QRandomGenerator random(42);
    const QString letters[] = {QString(), QString(), QStringLiteral("S"), QStringLiteral("W"),
                               QStringLiteral("C,S")};
    TKeyList list;
    list.IsMacro = true;
    list.Reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        TKey key = service.KeyTable.Items(random.bounded(service.KeyTable.Count())).Clone();
        key.Modifiers = letters[random.bounded(5)];
        list.Add(key);
    }
    return list;
}

void BM_WriteMacro(benchmark::State& state) {
    TKeyService service;
    const TKeyList list = EditorLikeMacro(service, state.range(0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const TPedalText text = service.KeyListToMacroText(&list);
        bytes = text.Text.size();
        benchmark::DoNotOptimize(text.Text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["ns/entry"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParseMacro(benchmark::State& state) {
    TKeyService service;
    const TKeyList list = EditorLikeMacro(service, state.range(0));
    const TPedalText text = {service.KeyListToMacroText(&list).Text.toLower(), true};
    TKeyList parsed;
    for (auto _ : state) {
        service.LoadKeyList(&parsed, text);
        benchmark::DoNotOptimize(parsed.Count());
    }
    state.SetBytesProcessed(state.iterations() * text.Text.size());
    state.counters["ns/entry"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DisplayMacro(benchmark::State& state) {
    TKeyService service;
    const TKeyList list = EditorLikeMacro(service, state.range(0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const TDisplayText display = service.KeyListToDisplayText(&list);
        bytes = display.Text.size();
        benchmark::DoNotOptimize(display.Ranges.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["ns/entry"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_WriteMacro)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ParseMacro)->Arg(1000)->Arg(100000);
BENCHMARK(BM_DisplayMacro)->Arg(1000)->Arg(100000);
BENCHMARK_MAIN();
