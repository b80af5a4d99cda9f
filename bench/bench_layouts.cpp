// What following the computer's keyboard costs: the list of every layout,
// read when the layout dialog first opens, and taking in another group of
// the keymap when the person switches (before the next key is read), with
// the key table shown by it again.
#include "keys/u_key_service.h"
#include "keys/u_keyboard_layout.h"
#include "keys/u_layout_list.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReadLayoutList(benchmark::State& state) {
    const QString path =
        qEnvironmentVariable("XKB_CONFIG_ROOT", QStringLiteral("/usr/share/X11/xkb")) +
        QStringLiteral("/rules/evdev.xml");
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<TLayoutChoice> layouts = ReadLayoutList(path);
        count = layouts.size();
        benchmark::DoNotOptimize(layouts.data());
    }
    state.counters["layouts"] = double(count);
}
BENCHMARK(BM_ReadLayoutList)->Unit(benchmark::kMillisecond);

void BM_SwitchGroup(benchmark::State& state) {
    const auto keymap = TKeyboardLayout::FromName(QStringLiteral("us,de"));
    TKeyService keys;
    quint32 group = 0;
    for (auto _ : state) {
        group = 1 - group;
        keys.SetLayout(keymap->InGroup(group));
        benchmark::DoNotOptimize(keys.Layout());
    }
}
BENCHMARK(BM_SwitchGroup)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
