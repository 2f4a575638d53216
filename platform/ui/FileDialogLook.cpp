/*
 * Dresses a QFileDialog: a proxy over the file system model rewrites the text of the size, type
 * and date columns, and dressFileDialog installs it, lays out the detail view and fits the dialog
 * to the screen. In a save dialog, a filter the user picks goes through filterEnding, whose result
 * becomes the default suffix. The accept mode is read once, so it must be set before
 * dressFileDialog is called.
 */
#include "platform/ui/FileDialogLook.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

namespace zolvik {

namespace {

// The file system model's columns.
enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };

// Writes the sizes, types and dates with the program's locale (QLocale(),
// set to the interface's language by the program) and words, where Qt's model would use the
// system's locale and, for a folder's type, an untranslated word.
class LocalisedColumns final : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Other roles and the name column pass through, as does everything when the source is not
        // a QFileSystemModel.
        if (role != Qt::DisplayRole || !files || index.column() == Name)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        switch (index.column()) {
            case Size:
                // A folder leaves the switch and gets the source model's own text.
                if (folder) break;
                return QLocale().formattedDataSize(files->size(source));
            case Type: {
                if (folder) return QCoreApplication::translate("FileDialog", "Cartella");
                // The suffix is what follows the last dot: "a.tar.GZ" reads "File gz".
                const QString ending = files->fileInfo(source).suffix();
                return ending.isEmpty() ? QCoreApplication::translate("FileDialog", "File")
                                        : QCoreApplication::translate("FileDialog", "File %1")
                                              .arg(ending.toLower());
            }
            case Modified:
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QString filterEnding(const QString& nameFilter) {
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch m = patterns.match(nameFilter);
    if (!m.hasMatch()) return QString();
    const QString first = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    // Only a plain ending counts: "*.jpg" gives "jpg", while "*", "*.*" and "*.[jJ][pP][gG]" give
    // an empty string.
    static const QRegularExpression ending(QStringLiteral("^\\*\\.([A-Za-z0-9]+)$"));
    const QRegularExpressionMatch e = ending.match(first);
    return e.hasMatch() ? e.captured(1) : QString();
}

void dressFileDialog(QFileDialog& dialog) {
    // The dialog is the proxy's parent and so deletes it.
    dialog.setProxyModel(new LocalisedColumns(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        // Otherwise the date column would also take spare width, which is meant for the names.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(Name, QHeaderView::Stretch);
        for (int c : {Size, Type, Modified})
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        // Room for the name beside the other three columns.
        header->setMinimumSectionSize(60);
    }
    // Wide enough for a name beside the size, type and date columns, on the
    // screen.
    QSize size = dialog.sizeHint().expandedTo(QSize(760, 460));
    // At most nine tenths of the available area: 800 x 480 allows 720 x 432, less than the minimum
    // asked for above.
    if (const QScreen* screen =
            dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    if (dialog.acceptMode() == QFileDialog::AcceptSave) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) {
                             const QString ending = filterEnding(filter);
                             // A filter without a plain ending leaves the previous suffix in
                             // force.
                             if (!ending.isEmpty()) dialog.setDefaultSuffix(ending);
                         });
    }
}

}  // namespace zolvik
