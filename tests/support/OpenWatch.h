#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace testsupport {

// Sees, through inotify, what a step opens: how often it lists a folder and
// which files in it it opens, or how often it opens a file.
class OpenWatch {
public:
    // Each path a file or a folder. ok() is false where inotify is missing.
    explicit OpenWatch(const QStringList &paths);
    ~OpenWatch();
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;
    bool ok() const { return m_fd >= 0; }

    // Takes in what was opened until now.
    void collect();
    // Opens of a watched path itself (for a folder: its listings).
    int opens(const QString &path) const { return m_opens.value(path); }
    // Names of the files opened in a watched folder, once per open.
    QStringList filesOpened(const QString &folder) const { return m_files.value(folder); }

private:
    int m_fd = -1;
    QHash<int, QString> m_paths; // by watch
    QHash<QString, int> m_opens;
    QHash<QString, QStringList> m_files;
};

} // namespace testsupport
