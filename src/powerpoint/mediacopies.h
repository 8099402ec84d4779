#pragma once
// Copies of linked media files into one folder, for the save of the show and the import of a
// library presentation. Each source file is copied once, under its own name unless another
// source of the same name took that name already (then "name (2).ext", ...), so two files of one
// name from different folders never collapse into one copy. A copy is written beside its name
// and renamed only when whole; only a whole copy, or the same file lying there already, is
// given back for a link to point at.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace tv {

class MediaCopies {
public:
    explicit MediaCopies(QString folder) : folder_(std::move(folder)) {}

    // The full path of the copy of `source` in the folder, or "" when no whole copy could be had.
    QString copyOf(const QString& source);

    // The length of a readable file; nothing when it cannot be read.
    static std::optional<qint64> fileLength(const QString& path);

    // The file of the link's name (as getFileTitle gives it) in `folder`, when one lies there; ""
    // otherwise, and for an empty folder. Where a file added to the library came from may hold
    // the media its links name.
    static QString sameNameIn(const QString& folder, const QString& link);

private:
    QString folder_;
    QHash<QString, QString> copies_;  // source -> copy
    QHash<QString, QString> taken_;   // copy (lower case) -> source
};

}  // namespace tv
