// Reads arbitrary bytes as a configuration file, through the same reader as a
// file on the drive, and puts every input through the macro reader, writer and
// display: nothing may crash, the highlight ranges must lie inside the display
// text, in order, what the writer writes must read back as itself, and the
// check finds nothing in the lines the program writes.
#include "config/u_configuration_check.h"
#include "config/u_file_service.h"
#include "keys/u_key_service.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TKeyService keys;
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    TLines lines;
    if (!ReadConfigurationLines(device, lines))
        return 0;
    TFileService file;
    file.LoadLines(std::move(lines));
    for (TPedalInput input : PedalInputs) {
        TKeyList list;
        keys.LoadKeyList(list, file.Pedal(input));
        const TPedalText written = keys.KeyListToMacroText(list);
        file.SetPedal(input, written);
        const TDisplayText display = keys.KeyListToDisplayText(list);
        qint32 previousEnd = 0;
        for (const TPedalPos& range : display.Ranges) {
            if (range.StartPos < previousEnd || range.EndPos <= range.StartPos ||
                range.EndPos > display.Text.size())
                std::abort();
            previousEnd = range.EndPos;
        }
        // Saved again without a change, the input must not change: the file
        // reader hands the text over in lower case, as it would after a save.
        TKeyList again;
        keys.LoadKeyList(again, {written.Text.toLower(), written.IsMacro});
        if (keys.KeyListToMacroText(again) != written)
            std::abort();
    }
    // The check runs on anything; on the program's own lines it finds nothing.
    CheckConfiguration(file, keys);
    TLines writtenLines;
    for (TPedalInput input : PedalInputs)
        writtenLines.Append(TFileService::BuildPedalLine(file.Pedal(input), input));
    TFileService written;
    written.LoadLines(std::move(writtenLines));
    if (!CheckConfiguration(written, keys).isEmpty())
        std::abort();
    return 0;
}
