// Writing, reading and displaying macros of 1,000 and 100,000 entries; the
// cost per entry must not grow with the length of the macro.
//
// Each size works through the same 100,000 entries in all, as one macro or as
// a hundred different ones in turn: a single short macro run again and again
// would sit in the first-level cache and let the branch predictor learn it by
// heart, and the comparison would measure the processor rather than our code.
#include "keys/u_key_service.h"
#include "keys/u_keyboard_layout.h"

#include "random_key_list.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr qsizetype EntriesInAll = 100000;

std::vector<TKeyList> EditorLikeMacros(const TKeyService& service, qsizetype length) {
    QRandomGenerator random(42);
    const TRandomKeys keys{.MinCount = length,
                           .MaxCount = length,
                           .Modifiers = {QString(), QString(), QStringLiteral("S"),
                                         QStringLiteral("W"), QStringLiteral("C,S")}};
    std::vector<TKeyList> macros;
    for (qsizetype i = 0; i < std::max<qsizetype>(1, EntriesInAll / length); ++i)
        macros.push_back(RandomKeyList(service, random, keys));
    return macros;
}

void ReportPerEntry(benchmark::State& state, qsizetype bytes) {
    state.SetBytesProcessed(bytes);
    state.counters["ns/entry"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WriteMacro(benchmark::State& state) {
    TKeyService service;
    const std::vector<TKeyList> macros = EditorLikeMacros(service, state.range(0));
    qsizetype bytes = 0;
    size_t next = 0;
    for (auto _ : state) {
        const TPedalText text = service.KeyListToMacroText(macros[next]);
        next = (next + 1) % macros.size();
        bytes += text.Text.size();
        benchmark::DoNotOptimize(text.Text.constData());
    }
    ReportPerEntry(state, bytes);
}

void BM_ParseMacro(benchmark::State& state) {
    TKeyService service;
    std::vector<TPedalText> texts;
    for (const TKeyList& macro : EditorLikeMacros(service, state.range(0)))
        texts.push_back({service.KeyListToMacroText(macro).Text.toLower(), true});
    TKeyList parsed;
    qsizetype bytes = 0;
    size_t next = 0;
    for (auto _ : state) {
        service.LoadKeyList(parsed, texts[next]);
        bytes += texts[next].Text.size();
        next = (next + 1) % texts.size();
        benchmark::DoNotOptimize(parsed.Count());
    }
    ReportPerEntry(state, bytes);
}

// range(1) 1: character keys shown as a German keyboard types them.
void BM_DisplayMacro(benchmark::State& state) {
    TKeyService service;
    if (state.range(1) != 0)
        service.SetLayout(TKeyboardLayout::FromName(QStringLiteral("de")));
    const std::vector<TKeyList> macros = EditorLikeMacros(service, state.range(0));
    qsizetype bytes = 0;
    size_t next = 0;
    for (auto _ : state) {
        const TDisplayText display = service.KeyListToDisplayText(macros[next]);
        next = (next + 1) % macros.size();
        bytes += display.Text.size();
        benchmark::DoNotOptimize(display.Ranges.size());
    }
    ReportPerEntry(state, bytes);
}

// What start-up and a choice in the window pay for a layout: compiled from
// xkeyboard-config's data, and the key table's characters taken from it.
void BM_ReadLayout(benchmark::State& state) {
    TKeyService service;
    for (auto _ : state)
        service.SetLayout(TKeyboardLayout::FromName(QStringLiteral("de")));
}

} // namespace

BENCHMARK(BM_WriteMacro)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ParseMacro)->Arg(1000)->Arg(100000);
BENCHMARK(BM_DisplayMacro)->ArgsProduct({{1000, 100000}, {0, 1}});
BENCHMARK(BM_ReadLayout)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
