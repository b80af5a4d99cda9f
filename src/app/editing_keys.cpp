#include "app/editing_keys.h"

QKeySequence EditingKey(TEditingCommand command) {
    return QKeySequence(EditingChord(command));
}

QString WithKey(const QString& caption, const QKeySequence& key) {
    // NativeText writes the key the platform's way, with symbols on macOS.
    return caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
}
