/*
 * Shows a modal list of drives and returns the picked one's root, relying on the rows being in the
 * same order as drives to get from a row back to its drive.
 */
#include "support/drive_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

std::optional<QString> ChoosePedalDrive(const QList<TPedalDrive>& drives, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DriveChooser"));
    dialog.setWindowTitle(QStringLiteral("Pedal drive"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("Several pedal drives are connected. Which one do you want "
                                  "to configure?"),
                   &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstDrives"));
    list->setAccessibleName(QStringLiteral("Pedal drives"));
    // A drive labelled PEDAL at E:/ reads "PEDAL (E:/)"; one without a label shows its root alone.
    for (const TPedalDrive& drive : drives)
        list->addItem(drive.Label.isEmpty()
                          ? drive.Root
                          : drive.Label + QStringLiteral(" (") + drive.Root + u')');
    // With the first row chosen, OK works at once; an empty list stays at row -1.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // Row -1 means nothing is selected, and indexing drives with it would be out of range.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return drives[list->currentRow()].Root;
}
