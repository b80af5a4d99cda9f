// Reads arbitrary bytes as a configuration file and puts every input through
// the macro reader, writer and display: nothing may crash, and the highlight
// ranges must lie inside the display text, in order.
#include "config/u_file_service.h"
#include "keys/u_key_service.h"

#include <QByteArrayView>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TKeyService keys;
    TFileService file;
    file.Lines = SplitLines(QByteArrayView(data, qsizetype(size)));
    file.ParseLines();
    for (int input = 1; input <= PedalInputCount; ++input) {
        TKeyList* list = keys.InputList(input);
        keys.LoadKeyList(list, file.Pedals[input - 1]);
        const TPedalText written = keys.KeyListToMacroText(list);
        file.Pedals[input - 1] = written;
        const TDisplayText display = keys.KeyListToDisplayText(list);
        qint32 previousEnd = 0;
        for (const TPedalPos& range : display.Ranges) {
            if (range.StartPos < previousEnd || range.EndPos <= range.StartPos ||
                range.EndPos > display.Text.size())
                std::abort();
            previousEnd = range.EndPos;
        }
        // What the writer produced reads back without trouble.
        TKeyList again;
        keys.LoadKeyList(&again, written);
    }
    for (const QByteArrayView line : file.Lines) {
        const TPedalInput input = TFileService::FindLineInput(line);
        if (input != TPedalInput::none)
            TFileService::BuildPedalLine(file.Pedal(input), input);
    }
    return 0;
}
