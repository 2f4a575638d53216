#include "platform/ui/FileDialogLook.h"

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

// Writes the dates and sizes with the program's locale (QLocale(), set to
// Italian by the program) where Qt's model would use the system's.
class LocalisedColumns final : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && (index.column() == Size || index.column() == Modified)) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                if (index.column() == Modified)
                    return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
                if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
            }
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
    static const QRegularExpression ending(QStringLiteral("^\\*\\.([A-Za-z0-9]+)$"));
    const QRegularExpressionMatch e = ending.match(first);
    return e.hasMatch() ? e.captured(1) : QString();
}

void dressFileDialog(QFileDialog& dialog) {
    dialog.setProxyModel(new LocalisedColumns(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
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
    if (const QScreen* screen =
            dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    if (dialog.acceptMode() == QFileDialog::AcceptSave) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) {
                             const QString ending = filterEnding(filter);
                             if (!ending.isEmpty()) dialog.setDefaultSuffix(ending);
                         });
    }
}

}  // namespace zolvik
